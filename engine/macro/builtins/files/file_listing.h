// The file-listing built-in (94): a macro lists files one name per call. The first call starts
// a listing from a file pattern with option words, later calls return the next match, a final
// call ends it. Listings nest: a macro may start one inside another and return to the outer one.
//
// The state is a stack of search records kept between calls:
//   marker           opens one listing: tree option, attributes, options, the name pattern
//   directory level  one directory being listed: its enumeration (a directory-search slot),
//                    its path, its device and inode, and its phase (0 while its entries are
//                    returned, 1 while its subdirectories are walked)
// With the tree option a level's own entries come first, then each subdirectory's, depth first.
// The walk never enters a directory already on the path of the listing (the same device and
// inode), so a directory link that points back up cannot make it loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/engine_namespace.h"
#include "platform/os/os_dir.h"

namespace engine {

class Interpreter;

struct FileSearchRecord {
    static constexpr int32_t kMarker = -2;
    static constexpr int32_t kNoEnumeration = -1;
    static constexpr int32_t kOpen = 0;
    int32_t handle = kNoEnumeration;  // the marker, no enumeration, or kOpen
    int32_t attributes = 0;
    int32_t options = 0;
    std::string pattern;  // the name part of the file pattern
    std::string dir;      // the level's directory, with its trailing '/' ("" for the current one)
    int32_t phase = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    // The enumeration: the matching entries, sorted by name, read when it starts (so no
    // directory stays open between calls), the next one to return, and the error it met.
    std::vector<OsDirEntry> entries;
    size_t next = 0;
    int32_t error = 0;
};

struct FileSearchStack {
    std::vector<FileSearchRecord> records;
};

// Option letters: attributes R H S D A, options T (tree), P (prefix), V (verbose), X (only
// directories).
inline constexpr int32_t kListTree = 0x1;
inline constexpr int32_t kListPrefix = 0x2;
inline constexpr int32_t kListVerbose = 0x4;
inline constexpr int32_t kListDirectoriesOnly = 0x8;
// The option words of a listing or a file-match argument: blank-separated words (double quotes
// group); "+LETTERS" sets, "-LETTERS" clears attribute or option letters, any other word is the
// file pattern (the last one wins). Attributes start as D, options as P.
struct ParsedOptions {
    int32_t attributes = 0x10;
    int32_t options = kListPrefix;
    std::string file_pattern;
};
// 0 or -3030 "Invalid option" for a letter that is neither.
int32_t ParseFileMatchOptions(std::string_view text, ParsedOptions* out);

// Built-in 94: count byte; (file pattern with options [, state]). State 1 ends every listing
// and starts one; 2 ends the innermost listing; 0 returns the next name; 3 starts a listing
// inside the open ones; any other state adds a directory level to the innermost listing. Pushes
// the path (or the long listing line with V) or the empty text; rc is 0, -2 at the end of the
// listing, -3030 for a bad option letter (reported) or the enumeration's error (-52 for a name
// that does not fit; the listing goes on at the next call).
void OpListFiles(Interpreter& in);

// 240: (file pattern with option words) inserts the directory walk's listing lines after the
// current line of the current view, the cursor on the last line inserted. "*.*" by default;
// attributes R H S D A select files besides normal ones (none by default); T walks the
// subdirectories, P puts the directory before each name, V (the default) gives the long line,
// X lists only the folders; a folder's name ends with "/", and "." and ".." are left out.
// rc is the walk's result (0, -2 when nothing matched), -3030 for a bad option letter, or the
// first failed insert, which ends the listing. Without a view the macro halts with -2073.
void OpInsertFileListing(Interpreter& in);

}  // namespace engine
