// Which characters of two lines differ, and whether the lines are alike enough to be shown side
// by side with those characters colored.
//
// Characters are paired by a common prefix, a common suffix and Myers' search between them;
// then every stretch of paired characters that lies in one token of A keeps only its partners
// in one token of B, so that a word is never matched piecemeal against several words. A token
// is a run of word characters (letters, digits, '_', '#' and the blank) or one other character.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace nxvcs {

// Color of a differing character in a color block; 0 for the others.
inline constexpr uint8_t kDifferingCharColor = 13;

// A line's character tokens, indexed 1..n (entry 0 unused): the token number (from 1) of each
// character and whether the token is a single non-word character.
struct CharacterToken {
    int32_t number = 0;
    bool single = false;
};
std::vector<CharacterToken> TokenizeLineCharacters(std::string_view text);

// The character match table of a line pair: entry i (1..size of a) holds the 1-based position
// in b of the character paired with a's character i, or 0; entry 0 is unused. Pairings strictly
// increase on both sides and pair equal characters. When the common prefix does not cover a and
// either line is a single character, only the prefix is paired.
std::vector<int32_t> PairLineCharacters(std::string_view a, std::string_view b);

// The color blocks of a line pair: size + 2 bytes each, byte p holding the color of the
// line's character p (1-based); bytes 0 and size + 1 are 0.
struct LinePairColors {
    std::vector<uint8_t> a, b;
};

// Compares a line pair. With `judge`, returns false (and fills nothing) when the lines are too
// different to be shown side by side: fewer than two word groups of A kept whole, at least two
// word groups, at least three single characters matched and fewer than three of those followed
// by a non-blank. Otherwise fills *colors and returns true. `match_out`, when given, gets the
// final pairing.
bool CompareLinePair(std::string_view a, std::string_view b, bool judge, LinePairColors* colors,
                     std::vector<int32_t>* match_out = nullptr);

}  // namespace nxvcs
