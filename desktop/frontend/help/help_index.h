// Keyword indexes: text files that map help topics to commands, and the cache of the index
// index list loaded last.
//
// An index file holds entries "(keyword,command)", any number on a line, lines ended by CR,
// LF or CR LF; a final Ctrl-Z is not part of it. Keywords compare without regard to (ASCII)
// case; a "*" in a keyword matches the rest of the topic from its place, provided at least
// one character is left there: "foo*" matches "foobar" but not "foo". An entry that is not
// closed on its line, has no ",", or whose command is longer than kMaxHelpCommand bytes is
// skipped (a command cut short could do something else than the file says).
//
// The cache keeps one index list (a "+"-separated list of index files, each searched along
// BOOKSHELF): one block with all the files' bytes and a {start, length} per file. A request for
// another index list replaces it; a failed rebuild leaves it empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr size_t kMaxHelpCommand = 1023;
inline constexpr char kBookshelfVariable[] = "BOOKSHELF";

// Whether `topic` matches the keyword (which ends at its first ",", or at the end of the
// view when it has none).
bool HelpKeywordMatches(std::string_view keyword, std::string_view topic);

// The command of the first entry of `index` (one file's text) whose keyword matches `topic`;
// false when none does.
bool FindHelpCommand(std::string_view index, std::string_view topic, std::string* command);

// The command with its first "~" standing for the topic, which goes in as one quoted command
// word (QuoteCommandWord), so that its quotes, blanks and ";" stay part of the topic. A "~"
// already written between quotes ("~") has those quotes replaced. Without "~" the command
// stays as it is.
std::string SubstituteHelpTopic(std::string_view command, std::string_view topic);

class HelpIndexCache {
  public:
    // Makes sure the cache holds `index_files`: 0, -2 "File not found" (an empty name or a
    // file not on the shelf), -8 "Insufficient memory", or a read error.
    int32_t Load(std::string_view index_files);
    // Searches the files in the order of the list; false when no entry matches.
    bool Lookup(std::string_view topic, std::string* command) const;
    void Clear();

  private:
    int32_t Rebuild(std::string_view index_files);  // may throw std::bad_alloc
    struct FileSpan {
        size_t start = 0, length = 0;
    };
    std::string index_files_;  // empty while nothing is loaded
    std::string block_;
    std::vector<FileSpan> files_;
};

// The process-wide cache (user-interface thread only).
HelpIndexCache& HelpIndexes();

}  // namespace desktop
