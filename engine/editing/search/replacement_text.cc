/*
 * Turns a replacement string into the text that takes a match's place, and works out and applies
 * letter case. ExpandReplacement walks the string once, copying plain characters and handing
 * references to AppendGroup and escapes to AppendEscape, which both append to the same output.
 * Group spans come from the match state and index the matched text, so the two must belong to the
 * same match. Case is a separate pair of steps: MatchCasePattern classifies a text and
 * ApplyCasePattern imposes that number on another.
 */
#include "engine/editing/search/replacement_text.h"

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/escape.h"

namespace engine {

namespace {

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// A character counts as a letter when its two case forms differ, so digits and punctuation never
// affect a case pattern.
bool IsLetter(uint8_t c) {
    return UpperByte(c) != LowerByte(c);
}
bool IsUpperLetter(uint8_t c) {
    return IsLetter(c) && UpperByte(c) == c;
}

// True when some letter at or after `from` is upper case (want_upper) or lower case.
bool AnyLetterOfCase(std::string_view text, size_t from, bool want_upper) {
    for (size_t i = from; i < text.size(); ++i) {
        const uint8_t c = uint8_t(text[i]);
        if (IsLetter(c) && IsUpperLetter(c) == want_upper) return true;
    }
    return false;
}

// Returns text.size() when no letter is left, which callers must test before indexing.
size_t NextLetter(std::string_view text, size_t from) {
    while (from < text.size() && !IsLetter(uint8_t(text[from]))) ++from;
    return from;
}

// The groups the compiled pattern has (bit g for group g), whether or not they took part in
// the match; a group that took part is one of them.
uint32_t ProgramGroups(const RegexState& program) {
    // The match's own set would miss a group that took no part, so the group-start tokens are
    // added to it.
    uint32_t groups = program.groups_set;
    for (int32_t i = 0; i <= program.last_token; ++i) {
        const RegexToken& t = program.tokens[i];
        if (t.op == kOpGroupStart && t.a >= 0 && t.a < kRegexGroupCount) groups |= 1u << t.a;
        // These slots hold a character map, and reading them as tokens could invent groups. The
        // loop's own ++i makes the last step, hence the minus one.
        if (t.op == kOpSet || t.op == kOpRunSet) i += kRegexSetSlots - 1;  // the map's slots
    }
    return groups;
}

// Appends group `group` of the match; nothing when the group took no part. A group the
// pattern does not have is a mistake in the replacement: kErrReplacementGroupMissing.
int AppendGroup(int group, const ReplacementSource& source, std::string* out) {
    const RegexState& match = *source.match;
    // The order separates the two cases: a group absent from the pattern is an error, while one
    // that is present but unused gives empty text.
    if ((ProgramGroups(match) & (1u << group)) == 0) return kErrReplacementGroupMissing;
    if ((match.groups_set & (1u << group)) == 0) return 0;
    const RegexGroupSpan span = match.groups[group];
    // Negative values are ruled out before the casts to size_t, which would turn them into huge
    // offsets.
    if (span.start < 0 || span.end < span.start || size_t(span.end) > source.matched.size()) {
        return kErrInvalidArgument;
    }
    out->append(source.matched.substr(size_t(span.start), size_t(span.end - span.start)));
    return 0;
}

// Decodes the escape after a backslash at replacement[*i - 1]; *i moves past it.
int AppendEscape(std::string_view replacement, size_t* i, const ReplacementSource& source,
                 std::string* out) {
    const char* cursor = replacement.data() + *i;
    uint8_t byte = 0;
    bool newline = false;
    const EscapeDialect dialect =
        source.syntax == 'U' ? EscapeDialect::kDecimalLetter : EscapeDialect::kDigitsDecimal;
    // On failure *i stays where it was, just after the backslash.
    const int rc = ParseEscape(&cursor, int32_t(replacement.size() - *i), &byte, dialect, &newline);
    if (rc != 0) return rc;
    *i = size_t(cursor - replacement.data());
    if (newline && !source.line_end.empty()) {
        out->append(source.line_end);
    } else {
        out->push_back(char(byte));
    }
    return 0;
}

// Under U, '1' gives group 0, '9' gives group 8 and '0' gives group 9; otherwise the digit is the
// group.
int DigitGroup(char syntax, char digit) {
    const int d = digit - '0';
    if (syntax == 'U') return d == 0 ? 9 : d - 1;
    return d;
}

}  // namespace

int MatchCasePattern(std::string_view text) {
    size_t i = NextLetter(text, 0);
    if (i == text.size()) return 0;
    // "hello" gives 1, but "hELLO" gives 0 because a capital follows the lower-case start.
    if (!IsUpperLetter(uint8_t(text[i]))) return AnyLetterOfCase(text, i + 1, true) ? 0 : 1;
    i = NextLetter(text, i + 1);
    // A single capital with no other letter, as in "A1", counts as all upper case, not
    // capitalised.
    if (i == text.size()) return 2;
    // "Hello" gives 3, while "Hello World" gives 0 because of the second capital.
    if (!IsUpperLetter(uint8_t(text[i]))) return AnyLetterOfCase(text, i + 1, true) ? 0 : 3;
    return AnyLetterOfCase(text, i + 1, false) ? 0 : 2;
}

void ApplyCasePattern(int pattern, std::string& replacement) {
    if (pattern == 0) return;
    // Pattern 3 first lowers everything here, then raises one letter below, so "1ABC def" becomes
    // "1Abc def".
    for (char& c : replacement) {
        c = char(pattern == 2 ? UpperByte(uint8_t(c)) : LowerByte(uint8_t(c)));
    }
    if (pattern == 3) {
        const size_t first = NextLetter(replacement, 0);
        if (first < replacement.size()) {
            replacement[first] = char(UpperByte(uint8_t(replacement[first])));
        }
    }
}

int ExpandReplacement(std::string_view replacement, const ReplacementSource& source,
                      std::string* out, std::string* missing) {
    out->clear();
    const bool hash_special = source.syntax == 'R';
    if (source.match == nullptr ||
        replacement.find_first_of(hash_special ? "#\\" : "\\") == std::string_view::npos) {
        out->assign(replacement);
        return 0;
    }
    size_t i = 0;
    while (i < replacement.size()) {
        const char c = replacement[i++];
        const bool has_next = i < replacement.size();
        const bool digit_next = has_next && IsDecimalDigit(replacement[i]);
        int rc = 0;
        const size_t reference = i - 1;  // where a group's name begins
        if (c == '#' && hash_special) {
            if (digit_next) {
                rc = AppendGroup(replacement[i++] - '0', source, out);
            } else {
                out->push_back('#');
                if (has_next) out->push_back(replacement[i++]);
            }
        } else if (c == '\\' && !hash_special && digit_next) {
            // This must be tested before the escape branch, which would otherwise take the digit
            // as part of an escape. Under R a backslash before a digit does go there.
            rc = AppendGroup(DigitGroup(source.syntax, replacement[i++]), source, out);
        } else if (c == '\\') {
            rc = AppendEscape(replacement, &i, source, out);
        } else {
            out->push_back(c);
        }
        // The digit is already consumed here, so the range from `reference` to i covers both
        // characters of the reference. On an error `out` keeps what was expanded so far.
        if (rc == kErrReplacementGroupMissing && missing != nullptr)
            missing->assign(replacement.substr(reference, i - reference));
        if (rc != 0) return rc;
    }
    return 0;
}

void FoldPatternCase(std::string& pattern, bool regex) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (regex && pattern[i] == '\\') {
            ++i;  // the escaped character keeps its case
            continue;
        }
        pattern[i] = char(LowerByte(uint8_t(pattern[i])));
    }
}

}  // namespace engine
