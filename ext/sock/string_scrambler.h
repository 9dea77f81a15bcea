// The string scrambler: a string of at most 255 characters turned into printable text and back.
//
// This is a reversible text format, not encryption: the key word travels in the text, so anyone
// holding the text (or this library) gets the string back. Nothing may rely on it to keep a
// secret.
//
// Layout. A scrambled text is n + 1 groups of five characters, each group one 32-bit word;
// n = ceil(L / 3) for a string of L characters, at least 8, so a text is at least 45
// characters long. Bytes are counted from the least significant (byte 0):
//
//   word     byte 0                               bytes 1 .. 3
//   0        the key word K, bytes reversed (whole word)
//   1 .. 4   byte 0 .. 3 of word 0                string characters
//   5        L (0 .. 255)                         string characters
//   6        low byte of the sum of the codes     string characters
//   7 .. n   0                                    string characters
//
// Character j sits in word 1 + j / 3, byte 1 + j % 3; unused slots hold random filler. Data
// words are stored multiplied by K (odd) modulo 2^32; word 0 as it is. A word is written as
// five base-85 digits, most significant first, digit d as the character '#' + d.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nxsock {

inline constexpr size_t kMaxScrambledLength = 255;
inline constexpr uint32_t kScrambleRadix = 85;
inline constexpr char kScrambleFirstDigit = '#';
inline constexpr size_t kMinDataWords = 8;

// 0 and the scrambled text of `plain`; 1 when `plain` is longer than 255 characters (`out`
// untouched). The key word comes from the process id and the clock, the filler from a fresh
// random generator, so two texts of one string differ.
int ScrambleString(std::string_view plain, std::string* out);

// 0 and the string of a scrambled text; 1 when `text` is no valid scrambled text (`out`
// untouched).
int UnscrambleString(std::string_view text, std::string* out);

// The scrambled text for a given odd key word and filler (one word for each of the n + 1
// words; their bytes 0 are not used). `plain` is at most 255 characters.
std::string ScrambleWithKey(std::string_view plain, uint32_t key, std::span<const uint32_t> filler);

// The number of data words of a string of `length` characters.
size_t DataWordCount(size_t length);

// The key word of a process id and a moment (minute, milliseconds within the minute): odd.
uint32_t genkey(uint32_t process_id, uint32_t minute, uint32_t milliseconds);
// The multiplicative inverse of an odd word modulo 2^32; 0 for an even one.
uint32_t inverse(uint32_t key);
uint32_t memrev4(uint32_t word);

}  // namespace nxsock
