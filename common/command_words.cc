/*
 * Writes and reads argument words, the writer escaping exactly the two characters that the reader
 * unescapes. Each read stores the remainder back, so repeated calls walk through the text.
 */
#include "common/command_words.h"

namespace common {

namespace {

bool IsWordBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string QuoteCommandWord(std::string_view word) {
    std::string out = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

bool TakeCommandWord(std::string_view* rest, std::string* word, bool* quoted) {
    std::string_view s = *rest;
    while (!s.empty() && IsWordBlank(s.front())) s.remove_prefix(1);
    word->clear();
    if (s.empty()) {
        *rest = s;
        // *quoted keeps its previous value here.
        return false;
    }
    size_t i = 0;
    if (s.front() == '"') {
        for (i = 1; i < s.size() && s[i] != '"'; ++i) {
            // Stepping over the backslash also keeps an escaped quote from ending the word.
            if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) ++i;
            word->push_back(s[i]);
        }
        // No blank is needed after the closing quote: "a"b reads as a, then b.
        if (i < s.size()) ++i;  // the closing quote
        if (quoted != nullptr) *quoted = true;
    } else {
        while (i < s.size() && !IsWordBlank(s[i])) word->push_back(s[i++]);
        if (quoted != nullptr) *quoted = false;
    }
    *rest = s.substr(i);
    return true;
}

}  // namespace common
