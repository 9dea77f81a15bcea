// The tokens of a C/C++ or Java text as a compiler reads them, for checking that formatting
// changed nothing but layout: comments count as blanks and are left out, operators are taken by
// longest match (so "+ +" and "++" differ), a backslash before a line end joins the lines, and
// every preprocessor line ends with a token of its own ("<end of directive>"), so code that
// joins a directive line (or leaves one) changes the list even when the order stays.
//
// Written for the test's own judgement, independent of the beautifier's tokenizer build.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace beautify_test {

inline constexpr std::string_view kEndOfDirective = "<end of directive>";

inline std::vector<std::string> SourceTokens(std::string_view text) {
    static constexpr std::string_view kOperators[] = {
        ">>>=", "<<=", ">>=", "...", "->*", ">>>", "->", "++", "--", "<<", ">>", "<=", ">=",
        "==",   "!=",  "&&",  "||",  "*=",  "/=",  "%=", "+=", "-=", "&=", "^=", "|=", "##",
        "::",   ".*"};
    auto is_word = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
    };
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    auto is_line_end = [](char c) { return c == '\n' || c == '\r'; };
    std::vector<std::string> tokens;
    const size_t n = text.size();
    size_t i = 0;
    bool line_start = true;
    bool in_directive = false;
    while (i < n) {
        const char c = text[i];
        if (is_line_end(c)) {
            if (in_directive) tokens.emplace_back(kEndOfDirective);
            in_directive = false;
            line_start = true;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '\\' && i + 1 < n && is_line_end(text[i + 1])) {
            i += text[i + 1] == '\r' && i + 2 < n && text[i + 2] == '\n' ? 3 : 2;
            continue;
        }
        if (text.substr(i, 2) == "//") {
            while (i < n && !is_line_end(text[i])) ++i;
            continue;
        }
        if (text.substr(i, 2) == "/*") {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
            continue;
        }
        if (line_start && c == '#') in_directive = true;
        line_start = false;
        size_t j = i + 1;
        if (is_digit(c) || (c == '.' && j < n && is_digit(text[j]))) {
            // A preprocessing number: digits, letters, dots and signs after an exponent.
            while (j < n && (is_word(text[j]) || text[j] == '.' ||
                             ((text[j] == '+' || text[j] == '-') &&
                              (text[j - 1] == 'e' || text[j - 1] == 'E' || text[j - 1] == 'p' ||
                               text[j - 1] == 'P'))))
                ++j;
        } else if (is_word(c)) {
            while (j < n && is_word(text[j])) ++j;
        } else if (c == '"' || c == '\'') {
            // Ends at its quote or, unclosed, at the line end.
            while (j < n && text[j] != c && !is_line_end(text[j])) j += text[j] == '\\' ? 2 : 1;
            j = j < n && text[j] == c ? j + 1 : std::min(j, n);
        } else {
            for (std::string_view op : kOperators)
                if (text.substr(i, op.size()) == op) {
                    j = i + op.size();
                    break;
                }
        }
        tokens.emplace_back(text.substr(i, j - i));
        i = j;
    }
    if (in_directive) tokens.emplace_back(kEndOfDirective);
    return tokens;
}

// Where two token lists part ("" when they agree): the index and a few tokens of each around it.
inline std::string TokenDifference(const std::vector<std::string>& a,
                                   const std::vector<std::string>& b) {
    if (a == b) return "";
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    auto around = [at](const std::vector<std::string>& list) {
        std::string shown;
        for (size_t k = at > 6 ? at - 6 : 0; k < list.size() && k < at + 6; ++k)
            shown += (k == at ? " >>" : " ") + list[k];
        return shown;
    };
    return "token " + std::to_string(at) + ":" + around(a) + "\n  vs" + around(b);
}

}  // namespace beautify_test
