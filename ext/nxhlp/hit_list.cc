/*
 * Turns parsed index entries into display lines. The typed prefix is tested against the keyword as
 * stored, before it is rearranged for showing, so for "member\x01class" it is the member part that
 * must match first.
 */
#include "ext/nxhlp/hit_list.h"

#include "ext/nxhlp/keyword_hash.h"

namespace nxhlp {

std::string ShownKeyword(std::string_view keyword) {
    const size_t mark = keyword.find('\x01');
    if (mark == std::string_view::npos) return std::string(keyword);
    std::string shown(keyword.substr(mark + 1));
    shown += "::";
    shown += keyword.substr(0, mark);
    return shown;
}

bool KeywordMatches(std::string_view keyword, std::string_view prefix, bool complete_match) {
    if (keyword.size() < prefix.size()) return false;
    return complete_match ? CompareKeywords(keyword, prefix) == 0
                          : StartsWithNoCase(keyword, prefix);
}

std::vector<std::string> HitLines(const std::vector<IndexedKeyword>& keywords,
                                  const HelpFileList& files, std::string_view prefix,
                                  bool complete_match) {
    constexpr size_t kKeywordColumn = 19;
    std::vector<std::string> lines;
    for (const IndexedKeyword& k : keywords) {
        if (!KeywordMatches(k.keyword, prefix, complete_match)) continue;
        std::string shown = ShownKeyword(k.keyword);
        // Padding only: a shown keyword of 19 characters or more stays whole and pushes the title
        // to the right.
        if (shown.size() < kKeywordColumn) shown.append(kKeywordColumn - shown.size(), ' ');
        // No range check here: the entries must have been parsed against the size of this same
        // list.
        const HelpFileEntry& file = files[k.help_file];
        lines.push_back(" " + shown + " \t- " + file.title + " \t- " + file.name);
    }
    return lines;
}

}  // namespace nxhlp
