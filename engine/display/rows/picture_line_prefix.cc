/*
 * Scans the prefix from left to right with one index: a word ended by a blank gives the indent,
 * then the text up to the next colon gives the picture index. The caller's offset is written only
 * once a colon is found.
 */
#include "engine/display/rows/picture_line_prefix.h"

#include <algorithm>

namespace engine {

namespace {

// Longest indent word read.
constexpr int32_t kIndentWordMax = 1024;

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }

int32_t SkipBlanks(const uint8_t* text, int32_t length, int32_t i) {
    while (i < length && IsBlank(text[i])) ++i;
    return i;
}

// A decimal number with an optional sign; digits stop it; saturates instead of wrapping.
int64_t ParseNumber(const uint8_t* text, int32_t begin, int32_t end) {
    int32_t i = begin;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Clamping at each digit keeps the next product within int64_t and the result within
        // int32_t for the casts below.
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
    }
    return negative ? -value : value;
}

}  // namespace

void ParsePictureLinePrefix(const uint8_t* text, int32_t length, int32_t* offset, int32_t* indent,
                            int32_t* picture) {
    *indent = 0;
    *picture = 0;
    int32_t i = SkipBlanks(text, length, *offset);
    const int32_t word = i;
    while (i < length && !IsBlank(text[i]) && i - word < kIndentWordMax) ++i;
    const int32_t word_end = i;
    i = SkipBlanks(text, length, i);
    if (word_end > word && i < length) *indent = int32_t(std::max<int64_t>(0, ParseNumber(text, word, word_end)));
    int32_t colon = i;
    while (colon < length && text[colon] != ':') ++colon;
    // An indent read above is kept even without a colon. In "300 5:text" the colon is at 5, so the
    // text starts at 6.
    if (colon >= length) return;
    *picture = int32_t(ParseNumber(text, i, colon));
    *offset = colon + 1;
}

}  // namespace engine
