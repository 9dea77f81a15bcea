// Character helpers shared by every string routine: one case mapping for the whole program,
// the double-byte switch and lead-byte table, byte search with and without case, stripping,
// words and case conversion on counted and zero-terminated text.
//
// Text is bytes. The double-byte switch exists so that callers can pass it along, but it is
// never turned on: `DbcsActive` stays 0 and `LeadByteTable` all zero from start to exit, and
// the routines here run their single-byte behaviour only.
//
// Case: equality tests compare upper-cased bytes, ordering compares lower-cased bytes; the
// mapping touches the ASCII letters only, so bytes above 127 never change.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/common_namespace.h"

namespace common {

// Non-zero would mean double-byte handling is on. Always 0 here.
extern int32_t DbcsActive;
// Non-zero entries mark the first byte of a two-byte character. All zero here.
extern int32_t LeadByteTable[256];

constexpr uint8_t UpperByte(uint8_t c) {
    return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c;
}
constexpr uint8_t LowerByte(uint8_t c) {
    return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c;
}
// The value of a hexadecimal digit (either case), -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// The separators of blank-delimited words and numbers.
constexpr bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}
// The text without the blanks and tabs at either end.
std::string_view TrimBlanksAndTabs(std::string_view text);
// The text without the blanks at either end; tabs stay.
std::string_view TrimBlanks(std::string_view text);

// The same without regard to case.
const char* FindNoCase(const char* pattern, int32_t patternLength, const char* text,
                       int32_t textLength, int32_t start);

// Difference of the first differing lower-cased bytes within count (unsigned), else 0.
int CompareBytesNoCase(const char* a, const char* b, int32_t count);

// Removes `byte` from the ends of the counted bytes: option 'L' leading only, 'T' trailing
// only, anything else both. When the byte is a blank and `noTab` is false, tabs go too.
void StripBuffer(char* bytes, int32_t* length, char option, char byte, bool noTab);

// Copies the blank- or tab-delimited word at or after the 1-based start (at most max bytes)
// to dst and its length to *dstLength (0 when there is no word). Returns the 1-based position
// of the next word, or 0 when nothing follows.
int32_t NextWordInBuffer(int32_t start, const char* bytes, int32_t length, char* dst,
                         int32_t* dstLength, int32_t max);

// Case conversion of the ASCII letters only.
void UpperBuffer(char* bytes, int32_t count);
void LowerBuffer(char* bytes, int32_t count);
void UpperZ(char* s);

}  // namespace common
