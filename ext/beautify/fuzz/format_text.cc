// Source files are outside input: any bytes must format without reading outside the input or
// losing text. The first byte picks the language and the options; when the run finds no error,
// the output holds exactly the input's characters other than blanks, tabs and line ends (brace
// placement may move a comment past a brace, so this check counts characters, not their
// order), and the tokens outside comments are the same in the same order, with every
// directive line still a line of its own (the meaning of the code is kept).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "ext/beautify/format_run.h"
#include "ext/beautify/tests/format_text.h"
#include "ext/beautify/tests/source_tokens.h"
#include "fuzz/replay.h"

namespace {

using beautify_test::FormatText;

std::string SortedNonBlank(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out.push_back(c);
    std::sort(out.begin(), out.end());
    return out;
}

// Text whose meaning as C or Java is clear enough to compare tokens: no stray backslash (a
// line break the layout puts behind one would join lines), one kind of line end, strings and
// characters closed on their line, and "#" only first on a line (a brace moved away from
// before a "#" would make a directive of the rest).
bool PlainSource(const std::string& text) {
    if (text.find('\\') != std::string::npos) return false;
    const bool crlf = text.find("\r\n") != std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (!crlf || i + 1 >= text.size() || text[i + 1] != '\n'))
            return false;
        if (text[i] == '\n' && crlf && (i == 0 || text[i - 1] != '\r')) return false;
    }
    bool first_on_line = true;
    for (char c : text) {
        if (c == '\n' || c == '\r') first_on_line = true;
        else if (c == '#' && !first_on_line) return false;
        else if (c != ' ' && c != '\t') first_on_line = false;
    }
    for (const std::string& token : beautify_test::SourceTokens(text))
        if ((token[0] == '"' || token[0] == '\'') && (token.size() < 2 || token.back() != token[0]))
            return false;
    return true;
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kOptions[] = {"", "+bs 2 +it +ts 4 -ap", "+bs 4 +bi 2 +ce +ic +eb",
                                           "+bs 0 -isc -icr +scc 30 +eps -ip +ci 2",
                                           "+ce +bs 2 +pc +nsp", "+bs 3 +bf +ce -ae"};
    const uint8_t pick = data[0];
    const auto language = beautify::Language((pick & 3) % 3);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    const std::string out =
        FormatText(language, text, kOptions[(pick >> 2) % std::size(kOptions)], &error);
    if (!error.empty()) return 0;
    if (SortedNonBlank(out) != SortedNonBlank(text)) std::abort();
    if (language != beautify::Language::kRezeR &&  // nesting comments and other operators
        PlainSource(text) && beautify_test::SourceTokens(out) != beautify_test::SourceTokens(text))
        std::abort();
    return 0;
}
