// The lines of a keyword search: the keywords of one chain record that match a typed prefix,
// each shown with its help file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ext/nxhlp/help_file_list.h"
#include "ext/nxhlp/help_index_file.h"

namespace nxhlp {

// A keyword as shown: "member\x01class" becomes "class::member".
std::string ShownKeyword(std::string_view keyword);

// True when `keyword` matches `prefix`: with `complete_match` the whole keyword equals it
// (CompareKeywords gives 0), otherwise it begins with it; letters compared without case.
bool KeywordMatches(std::string_view keyword, std::string_view prefix, bool complete_match);

// One line per matching keyword: a blank, the shown keyword padded with blanks to 19
// characters, " \t- ", the help file's title, " \t- ", the help file's name.
std::vector<std::string> HitLines(const std::vector<IndexedKeyword>& keywords,
                                  const HelpFileList& files, std::string_view prefix,
                                  bool complete_match);

}  // namespace nxhlp
