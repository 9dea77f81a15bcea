// The words of a buffer's text for the word difference: a token is a run of word bytes
// ('0'-'9', 'A'-'Z', 'a'-'z', '_' and '#') or a run of other bytes, never crossing a line end.
// Tokens point into one copy of the text instead of copying every word.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace nxvcs {

struct WordToken {
    int32_t start = 0;   // offset of the first byte in the text
    int32_t line = 0;    // buffer line the token lies on
    int32_t length = 0;  // bytes, without line-end bytes
};

// Splits `text` (a buffer's text from line `first_line` on) into tokens, numbered from 1:
// tokens[0] is all zero. The last byte of `line_end` ends a line and belongs to no token; when
// the line end has two bytes, its first byte is taken off the end of the token before it. An
// empty line holds one token of length 0 (so empty lines pair with empty lines), and so does a
// line with a two-byte end right after a word.
std::vector<WordToken> SplitWordTokens(std::string_view text, std::string_view line_end,
                                       int32_t first_line);

// Numbers the tokens of both sides so that two tokens get the same number exactly when their
// bytes are equal; entry 0 of each side is left out (index k - 1 holds token k).
void NumberWordTokens(std::string_view text_a, const std::vector<WordToken>& tokens_a,
                      std::string_view text_b, const std::vector<WordToken>& tokens_b,
                      std::vector<uint32_t>* numbers_a, std::vector<uint32_t>* numbers_b);

}  // namespace nxvcs
