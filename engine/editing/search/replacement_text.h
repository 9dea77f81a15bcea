// Building the text that replaces a match: tagged groups and escapes of regular-expression
// replacements, and case preservation.
//
// Syntax R treats '#' and '\' as special: "#d" inserts group d (0 to 9), '#' before anything
// else is copied with that character, '\' starts an escape. Syntaxes U and B treat only '\' as
// special: '\' before a digit inserts a group (U: "\1".."\9" are groups 0 to 8 and "\0" group 9;
// B: "\0".."\9" are groups 0 to 9), before anything else it starts an escape. An escape for a
// new line inserts the buffer's line-end characters (the decoded byte in a buffer of fixed
// records). A group that took no part in the match inserts nothing; a group the pattern does not
// have at all is an error, so a mistyped reference never silently inserts nothing. Group
// offsets come from
// the matcher and index the copy of the matched text; they are checked against it, and a group
// that would reach outside it fails the replacement instead of copying foreign bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/regex/regex_state.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The case form of a matched text: 0 mixed or no letters, 1 all lower case, 2 all upper case,
// 3 capitalised (an upper-case letter, then lower-case ones only).
int MatchCasePattern(std::string_view text);

// Gives `replacement` the case form `pattern` of MatchCasePattern (0 leaves it as it is).
void ApplyCasePattern(int pattern, std::string& replacement);

struct ReplacementSource {
    char syntax = 'R';               // 'R', 'U' or 'B'
    const RegexState* match = nullptr;  // groups of the last match; null for a plain search
    std::string_view matched;        // the matched text as read from the buffer
    std::string_view line_end;       // the buffer's line-end bytes; empty for fixed records
};

// What ExpandReplacement answers for a replacement that names a group the pattern does not
// have (a code of this module only: the caller says which group and reports -2500).
inline constexpr int kErrReplacementGroupMissing = -2505;

// Expands `replacement` into `out`. With no match state (a plain search) or no special
// character, the replacement is copied as it stands. Returns 0, -2500 for a bad escape,
// kErrReplacementGroupMissing for a group the pattern does not have (its reference as written,
// "#1" or "\1", goes to *missing when given), or -3015 "Invalid argument" for a group outside
// the matched text.
int ExpandReplacement(std::string_view replacement, const ReplacementSource& source,
                      std::string* out, std::string* missing = nullptr);

// Folds a search pattern to lower case for a search that ignores case. A plain pattern is
// folded whole; in a regular expression only literal text is, never the character after a
// backslash, so an escape keeps its meaning ("\W" does not become "\w").
void FoldPatternCase(std::string& pattern, bool regex);

}  // namespace engine
