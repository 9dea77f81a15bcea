#include "engine/display/coloring/ini_reader.h"

#include "common/chars.h"
#include "common/zstr.h"

namespace engine {

namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Skips blanks and tabs from `at`.
uint32_t SkipBlanks(const char* text, uint32_t length, uint32_t at) {
    while (at < length && IsBlankOrTab(text[at])) ++at;
    return at;
}

// The offset after the rest of the line at `at` and the whole CR/LF run that ends it, which
// also swallows the blank lines that follow.
uint32_t SkipPastLine(const char* text, uint32_t length, uint32_t at) {
    while (at < length && !IsLineEnd(text[at])) ++at;
    while (at < length && IsLineEnd(text[at])) ++at;
    return at;
}

// Copies [from, to) into out, cut to out_size - 1 bytes, and terminates it.
void CopyCut(const char* from, const char* to, char* out, int32_t out_size, bool upper) {
    int32_t n = 0;
    for (; from < to && n < out_size - 1; ++from) {
        out[n++] = upper ? char(UpperByte(uint8_t(*from))) : *from;
    }
    out[n] = '\0';
}

// The common start of a line: blanks skipped, comment lines passed over. Returns the offset
// of the line's first non-blank character, or -1 at the end of the text or on a "[" (the
// position then stays at the end, or on the "[").
int64_t StartOfContentLine(const char* text, uint32_t length, uint32_t* position) {
    for (;;) {
        const uint32_t at = SkipBlanks(text, length, *position);
        if (at >= length) {
            *position = length;
            return -1;
        }
        if (text[at] == '[') {
            *position = at;
            return -1;
        }
        if (text[at] != ';') return at;
        *position = SkipPastLine(text, length, at);
    }
}

}  // namespace

int32_t IniFindSection(const char* text, uint32_t length, const char* name) {
    uint32_t at = 0;
    while (at < length) {
        at = SkipBlanks(text, length, at);
        if (at < length && text[at] == '[') {
            const uint32_t start = at + 1;
            uint32_t end = start;
            while (end < length && text[end] != ']') ++end;
            char found[1024];
            CopyCut(text + start, text + end, found, sizeof found, false);
            if (EqualZNoCase(found, name)) {
                return int32_t(SkipPastLine(text, length, end));
            }
        }
        at = SkipPastLine(text, length, at);
    }
    return -1;
}

int32_t IniNextRawLine(const char* text, uint32_t length, uint32_t* position, char* out,
                       int32_t out_size) {
    const int64_t start = StartOfContentLine(text, length, position);
    if (start < 0) return -1;
    uint32_t end = uint32_t(start);
    while (end < length && !IsLineEnd(text[end])) ++end;
    CopyCut(text + start, text + end, out, out_size, false);
    *position = SkipPastLine(text, length, end);
    return 0;
}

int32_t IniNextKeyValue(const char* text, uint32_t length, uint32_t* position, char* key,
                        char* value, int32_t value_size) {
    const int64_t start = StartOfContentLine(text, length, position);
    if (start < 0) return -1;
    uint32_t end = uint32_t(start);
    while (end < length && text[end] != '=' && !IsLineEnd(text[end])) ++end;
    CopyCut(text + start, text + end, key, kIniKeySize, true);
    value[0] = '\0';
    if (end < length && text[end] == '=') {
        const uint32_t value_start = end + 1;
        end = value_start;
        while (end < length && !IsLineEnd(text[end])) ++end;
        CopyCut(text + value_start, text + end, value, value_size, false);
    }
    *position = SkipPastLine(text, length, end);
    return 0;
}

}  // namespace engine
