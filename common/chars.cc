#include "common/chars.h"

#include <cstring>

int32_t DbcsActive = 0;
int32_t LeadByteTable[256] = {};

namespace {

bool IsLead(char c) {
    return LeadByteTable[uint8_t(c)] != 0;
}

// Bounds of what stripping leaves of [bytes, bytes + length).
void StripBounds(const char* bytes, int32_t length, char option, char byte, bool noTab,
                 int32_t* first, int32_t* end) {
    const bool alsoTab = byte == ' ' && !noTab;
    auto strips = [&](char c) { return c == byte || (alsoTab && c == '\t'); };
    int32_t b = 0, e = length;
    if (option != 'T')
        while (b < e && strips(bytes[b])) ++b;
    if (option != 'L')
        while (e > b && strips(bytes[e - 1])) --e;
    *first = b;
    *end = e;
}

// Splits off the delimited token of [bytes, bytes + length): the token's bounds and the
// number of bytes consumed (through the delimiter, or everything when there is none).
void DelimitedToken(const char* bytes, int32_t length, bool keepBlanks, char delimiter,
                    int32_t* first, int32_t* end, int32_t* consumed) {
    const void* hit = std::memchr(bytes, delimiter, size_t(length));
    const int32_t stop = hit ? int32_t(static_cast<const char*>(hit) - bytes) : length;
    int32_t b = 0, e = stop;
    if (!keepBlanks) {
        while (b < e && bytes[b] == ' ') ++b;
        while (e > b && bytes[e - 1] == ' ') --e;
    }
    *first = b;
    *end = e;
    *consumed = hit ? stop + 1 : length;
}

}  // namespace

void ResetDbcs() {
    DbcsActive = 0;
    std::memset(LeadByteTable, 0, sizeof LeadByteTable);
}

bool IsCharBoundary(const char* start, const char* at) {
    if (!DbcsActive || at <= start) return true;
    // In a run of lead bytes ending just before `at`, the bytes pair up from the run's start;
    // `at` is a second byte when the run is odd.
    const char* p = at;
    while (p > start && IsLead(p[-1])) --p;
    return (at - p) % 2 == 0;
}

const char* PrevCharStart(const char* start, const char* at) {
    if (at <= start) return start;
    const char* prev = at - 1;
    if (DbcsActive && prev > start && !IsCharBoundary(start, prev)) --prev;
    return prev;
}

const char* SearchBytes(const char* pattern, int32_t patternLength, const char* text,
                        int32_t textLength, int32_t start) {
    if (patternLength <= 0) return nullptr;
    if (start < 1) start = 1;
    if (textLength < patternLength || start - 1 > textLength - patternLength) return nullptr;
    const char* p = text + (start - 1);
    const char* last = text + (textLength - patternLength);  // last possible match start
    const char first = pattern[0];
    while (p <= last) {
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

void StripZ(char* s, char option, char byte, bool noTab) {
    int32_t length = int32_t(std::strlen(s));
    StripBuffer(s, &length, option, byte, noTab);
    s[length] = '\0';
}

void StripBuffer(char* bytes, int32_t* length, char option, char byte, bool noTab) {
    int32_t first, end;
    StripBounds(bytes, *length, option, byte, noTab, &first, &end);
    std::memmove(bytes, bytes + first, size_t(end - first));
    *length = end - first;
}

void PopDelimitedToken(char* s, char* dst, int32_t dstSize, bool keepBlanks, char delimiter) {
    int32_t length = int32_t(std::strlen(s));
    int32_t tokenLength = 0;
    PopDelimitedTokenInBuffer(s, &length, dst, &tokenLength, dstSize, keepBlanks, delimiter);
    s[length] = '\0';
    if (dst && dstSize > 0) dst[tokenLength] = '\0';
}

void PopDelimitedTokenInBuffer(char* bytes, int32_t* length, char* dst, int32_t* tokenLength,
                               int32_t dstSize, bool keepBlanks, char delimiter) {
    int32_t first, end, consumed;
    DelimitedToken(bytes, *length, keepBlanks, delimiter, &first, &end, &consumed);
    int32_t n = end - first;
    if (n > dstSize - 1) n = dstSize > 0 ? dstSize - 1 : 0;
    if (dst) std::memcpy(dst, bytes + first, size_t(n));
    if (tokenLength) *tokenLength = dst ? n : 0;
    std::memmove(bytes, bytes + consumed, size_t(*length - consumed));
    *length -= consumed;
}

int32_t NextWordInBuffer(int32_t start, const char* bytes, int32_t length, char* dst,
                         int32_t* dstLength, int32_t max) {
    int32_t i = start < 1 ? 0 : start - 1;
    while (i < length && IsBlankOrTab(bytes[i])) ++i;
    const int32_t wordStart = i;
    while (i < length && !IsBlankOrTab(bytes[i])) ++i;
    int32_t n = i - wordStart;
    if (n > max) n = max > 0 ? max : 0;
    std::memcpy(dst, bytes + wordStart, size_t(n));
    *dstLength = n;
    while (i < length && IsBlankOrTab(bytes[i])) ++i;
    return i < length ? i + 1 : 0;
}

char LastCharOfZ(const char* s) {
    const size_t n = std::strlen(s);
    return n ? s[n - 1] : ' ';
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

void LowerZ(char* s) {
    for (; *s; ++s) *s = char(LowerByte(uint8_t(*s)));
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
