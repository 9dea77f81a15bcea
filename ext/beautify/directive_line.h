// Reading one preprocessor line in the input, from its "#" through its line end: the directive
// word, and the end of the line's text, with lines continued by a backslash before the line end
// (blanks between them allowed), block comments running across lines, and a line comment
// ending the line. Works on the raw calls of the tokenizer's copying build; the text stays in
// the input buffer from the copy mark on.
#pragma once

#include <cstdint>
#include <string>

#include "ext/tokenizer/scanner.h"

namespace beautify {

struct DirectiveLine {
    int64_t hash = 0;       // absolute offset of the "#"
    int64_t word = 0;       // of the directive word (or of what follows the blanks)
    std::string word_text;  // identifier characters, at most 1023
    int64_t text_end = 0;   // where the line's text ends (before its line end)
    int continued_lines = 0;
    bool unclosed_comment = false;  // a block comment ran to the end of input
    bool ended_by_line_end = false;  // false: the input ended on the directive line
};

// Reads the line at the position (on the "#"); the position ends behind its line end, counted,
// or at the end of input.
DirectiveLine ReadDirectiveLine(tokenizer::Scanner& scanner, const tokenizer::LexerState& state);

}  // namespace beautify
