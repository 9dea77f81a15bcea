// UTF-8 sequences inside byte text.
//
// The editor keeps text as bytes and counts columns in bytes. These helpers tell where the
// characters of a valid UTF-8 text begin and end, so the screen can draw a sequence as one
// character and the cursor can step over it whole. A sequence is valid when it is the shortest
// form of a code point up to U+10FFFF that is not a surrogate; anything else is a lone byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/common_namespace.h"

namespace common {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// True for the bytes 0x80 .. 0xBF, which only continue a sequence.
inline bool IsUtf8Continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The length (1 .. 4) of the valid sequence that starts at text[0], of the n bytes there; 0 when
// no valid sequence starts there (a continuation byte, a cut, overlong or surrogate sequence).
int Utf8SequenceLength(const uint8_t* text, size_t n);
// The code point of the valid sequence of `length` bytes at text.
char32_t DecodeUtf8Sequence(const uint8_t* text, int length);

// True for the characters that take no width of their own and draw over the character before
// them: the combining marks of the common scripts, the zero-width spaces and joiners, and the
// variation selectors.
bool IsZeroWidthCharacter(char32_t code_point);
// The bytes of the character the user sees at text[0] of the n bytes there: its sequence (one
// byte when no valid sequence starts there) with the zero-width characters, skin-tone modifiers
// and characters after a zero-width joiner that follow it (an emoji sequence is one
// character), so that a cursor step or a deletion never parts a mark from its base. 0 when n
// is 0.
size_t Utf8CharacterLength(const uint8_t* text, size_t n);
// The first byte of the character the user sees just before text[end] (see Utf8CharacterLength)
// in a valid UTF-8 text; 0 when end is 0.
size_t Utf8CharacterStartBefore(const uint8_t* text, size_t end);

// True when the `at` bytes of text end in the first bytes of a sequence that `byte` continues:
// text typed a byte at a time holds an unfinished character until its last byte arrives.
bool ContinuesUtf8Sequence(const uint8_t* text, size_t at, uint8_t byte);

// True when the text is valid UTF-8 and holds at least one sequence of more than one byte: the
// lines the screen shows as UTF-8 (ASCII lines look the same either way).
bool IsMultibyteUtf8(const uint8_t* text, size_t n);

void AppendUtf8(std::string* out, char32_t code_point);
// The code points of the text; each byte that starts no valid sequence gives one U+FFFD.
std::u32string Utf8CodePoints(std::string_view text);
// The text with every byte that starts no valid sequence replaced by U+FFFD's bytes.
std::string Utf8WithReplacement(std::string_view text);

}  // namespace common
