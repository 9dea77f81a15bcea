/*
 * Cuts, pads and splits text by bytes, not characters, so a cut can fall inside a UTF-8 character.
 */
#include "ext/nxvcs/versions/vc_strings.h"

namespace nxvcs {
namespace {

constexpr size_t kMaxWord = 1023;

bool IsSeparator(char c, char separator) {
    return separator == 0 ? c == ' ' || c == '\t' : c == separator;
}

}  // namespace

std::string PadToWidth(std::string_view text, size_t width, char fill) {
    // The cut comes first, so the resize can only fill: width 2 makes "abc" into "ab" and "a" into
    // "a" and one fill byte.
    std::string out(text.substr(0, width));
    out.resize(width, fill == 0 ? ' ' : fill);
    return out;
}

std::vector<std::string> SplitWords(std::string_view text, char separator) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsSeparator(text[at], separator)) ++at;
        const size_t start = at;
        while (at < text.size() && !IsSeparator(text[at], separator)) ++at;
        // Separators at the end leave `at` equal to `start`, which would otherwise add an empty
        // word.
        if (at > start) words.emplace_back(text.substr(start, std::min(at - start, kMaxWord)));
    }
    return words;
}

std::vector<std::string> SplitFields(std::string_view text, char separator) {
    std::vector<std::string> fields;
    for (;;) {
        // Without a further separator the whole rest is the last field, so "" gives one empty
        // field and "a," gives two.
        const size_t end = text.find(separator);
        fields.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) return fields;
        text.remove_prefix(end + 1);
    }
}

}  // namespace nxvcs
