// Compiling a regular expression of syntax R, U or B into a token program (regex_state.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/common_namespace.h"
#include "common/regex/regex_state.h"

namespace common {

struct RegexCompileOptions {
    int32_t direction = 1;  // +1 forward, -1 backward; kept for the matcher
    bool ignore_case = false;
    char syntax = 'R';  // 'R', 'U' or 'B'; any other letter means R
    // "\n" means "end of line, then the next line" (texts of fixed-length records without
    // line-end characters, and plain strings) instead of the line-break characters.
    bool record_text = false;
    // Wrap every double-byte character of the pattern in a group; effective only while
    // double-byte support is on, which this build never switches on.
    bool dbcs_pairs = false;
};

// Compiles `pattern` (`length` bytes; a zero byte outside a set ends it) into `state`, reusing
// the arrays it holds. Returns 0, -2500 "Invalid regular expression" or -8 "Insufficient
// memory". On failure the state holds a partial program and must be compiled again before use.
int CompileRegex(RegexState* state, const char* pattern, int32_t length,
                 const RegexCompileOptions& options);

// What the user is told about `pattern` that did not compile, its fault at byte `offset`
// (RegexState::error_offset): "Invalid regular expression at character 3: a(b", counting
// UTF-8 characters from 1; "... at its end: ..." when the pattern ended too soon; no place
// when `offset` is -1.
std::string DescribeRegexError(std::string_view pattern, int32_t offset);

}  // namespace common
