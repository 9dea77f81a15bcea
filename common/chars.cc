/*
 * Byte routines for counted text: searching, case-blind comparison, stripping, word splitting and
 * ASCII case conversion. They keep no state between calls, and none of them reads the switch or
 * the table defined here. Searches take a 1-based start and return a pointer into the caller's
 * text, or null. Stripping and case conversion work in place, while the Trim functions only narrow
 * a view, so their results last no longer than the text behind them.
 */
#include "common/chars.h"

#include <cstring>

namespace common {

int32_t DbcsActive = 0;
int32_t LeadByteTable[256] = {};

namespace {

// Bounds of what stripping leaves of [bytes, bytes + length).
void StripBounds(const char* bytes, int32_t length, char option, char byte, bool noTab,
                 int32_t* first, int32_t* end) {
    const bool alsoTab = byte == ' ' && !noTab;
    auto strips = [&](char c) { return c == byte || (alsoTab && c == '\t'); };
    int32_t b = 0, e = length;
    if (option != 'T')
        while (b < e && strips(bytes[b])) ++b;
    // Stopping at b keeps the ends from crossing: text made only of stripped bytes gives an empty
    // range, so the length becomes 0.
    if (option != 'L')
        while (e > b && strips(bytes[e - 1])) --e;
    *first = b;
    *end = e;
}

}  // namespace

const char* SearchBytes(const char* pattern, int32_t patternLength, const char* text,
                        int32_t textLength, int32_t start) {
    if (patternLength <= 0) return nullptr;
    if (start < 1) start = 1;
    // The length test comes first so that the difference is not negative. With 10 bytes of text
    // and a pattern of 3, start 8 is still tried and start 9 is refused.
    if (textLength < patternLength || start - 1 > textLength - patternLength) return nullptr;
    const char* p = text + (start - 1);
    const char* last = text + (textLength - patternLength);  // last possible match start
    const char first = pattern[0];
    while (p <= last) {
        // Only possible match starts are scanned, so the comparison after a hit stays inside the
        // text.
        p = static_cast<const char*>(std::memchr(p, first, size_t(last - p + 1)));
        if (!p) return nullptr;
        if (std::memcmp(p + 1, pattern + 1, size_t(patternLength - 1)) == 0) return p;
        ++p;
    }
    return nullptr;
}

const char* FindNoCase(const char* pattern, int32_t patternLength, const char* text,
                       int32_t textLength, int32_t start) {
    if (patternLength <= 0) return nullptr;
    if (start < 1) start = 1;
    if (textLength < patternLength || start - 1 > textLength - patternLength) return nullptr;
    const uint8_t first = UpperByte(uint8_t(pattern[0]));
    const char* last = text + (textLength - patternLength);
    for (const char* p = text + (start - 1); p <= last; ++p) {
        // Upper-casing here and lower-casing in the comparison agree, because both mappings pair
        // the same 26 letters.
        if (UpperByte(uint8_t(*p)) == first &&
            CompareBytesNoCase(p + 1, pattern + 1, patternLength - 1) == 0)
            return p;
    }
    return nullptr;
}

int CompareBytesNoCase(const char* a, const char* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const int d = LowerByte(uint8_t(a[i])) - LowerByte(uint8_t(b[i]));
        if (d != 0) return d;
    }
    return 0;
}

void StripBuffer(char* bytes, int32_t* length, char option, char byte, bool noTab) {
    int32_t first, end;
    StripBounds(bytes, *length, option, byte, noTab, &first, &end);
    // Source and destination overlap when leading bytes were stripped, which memcpy does not
    // allow.
    std::memmove(bytes, bytes + first, size_t(end - first));
    *length = end - first;
}

int32_t NextWordInBuffer(int32_t start, const char* bytes, int32_t length, char* dst,
                         int32_t* dstLength, int32_t max) {
    int32_t i = start < 1 ? 0 : start - 1;
    while (i < length && IsBlankOrTab(bytes[i])) ++i;
    const int32_t wordStart = i;
    while (i < length && !IsBlankOrTab(bytes[i])) ++i;
    int32_t n = i - wordStart;
    // Only the copy is cut to max; i is already past the whole word, so the cut bytes are not
    // returned as the next word.
    if (n > max) n = max > 0 ? max : 0;
    std::memcpy(dst, bytes + wordStart, size_t(n));
    *dstLength = n;
    while (i < length && IsBlankOrTab(bytes[i])) ++i;
    // For "ab  cd" from start 1, "ab" is copied, i stops at 4 and the result is 5, the start for
    // the next call.
    return i < length ? i + 1 : 0;
}

void UpperBuffer(char* bytes, int32_t count) {
    for (int32_t i = 0; i < count; ++i) bytes[i] = char(UpperByte(uint8_t(bytes[i])));
}

void LowerBuffer(char* bytes, int32_t count) {
    for (int32_t i = 0; i < count; ++i) bytes[i] = char(LowerByte(uint8_t(bytes[i])));
}

void UpperZ(char* s) {
    for (; *s; ++s) *s = char(UpperByte(uint8_t(*s)));
}

std::string_view TrimBlanksAndTabs(std::string_view text) {
    while (!text.empty() && IsBlankOrTab(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrTab(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace common
