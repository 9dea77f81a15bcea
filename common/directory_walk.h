// WalkDirectory: one listing line per matching entry of a directory, or of a directory tree.
//
// The walk keeps an explicit stack of the directories it is inside (never recursion), each with
// its device and inode: a subdirectory that is one of them (a link back up the tree) is not
// entered again, so a loop is listed once. Paths are built whole: a path that would not fit the
// walk's 1024-byte work size ends the walk with -52 "Invalid argument" rather than name another
// file.
//
// Listing lines:
//   short  [" " with kWalkLeadingBlank] [directory with kWalkWithDirectory] name
//   long   two blanks, the size right-aligned in 9 (" <DIR>   " for a directory), the date
//          right-aligned in 12 ("m-dd-yyyy"), the time right-aligned in 8 ("h:mma"/"h:mmp"), the
//          attribute letters "RHSDA" ("-" where clear) right-aligned in 6, blanks up to 39
//          characters, then [directory] name
#pragma once

#include <cstdint>
#include <functional>

#include "common/file_info.h"
#include "common/lstr.h"
#include "common/common_namespace.h"

namespace common {

inline constexpr int32_t kWalkRecursive = 0x1;
inline constexpr int32_t kWalkWithDirectory = 0x2;
inline constexpr int32_t kWalkLongForm = 0x4;
inline constexpr int32_t kWalkLeadingBlank = 0x40;

// The per-line function gets the listing line and the entry it was made from.
using WalkLineFunction = std::function<void(const lstr* line, const FileInfoRecord& entry)>;
using WalkDirectoryFunction = std::function<void(const lstr* directory)>;

// Lists the entries of `directory` (empty: the current one) that match `pattern` and pass the
// attribute mask. With kWalkRecursive the subdirectories follow, each after its parent's
// entries; `enter` (when given) gets each directory before its entries, `leave` after its
// subdirectories. 0 when at least one entry matched, -2 "File not found" when none did, else
// the first search error (mapped with -18 as default) or -52.
int WalkDirectory(const lstr* directory, const lstr* pattern, int32_t flags,
                  const WalkLineFunction& per_line, int32_t mask,
                  const WalkDirectoryFunction& enter = nullptr,
                  const WalkDirectoryFunction& leave = nullptr);

// The listing line of one entry found in `directory` (with its trailing "/", or empty).
void FormatListingLine(const FileInfoRecord& entry, const lstr* directory, int32_t flags, lstr* out,
                       int32_t capacity);

}  // namespace common
