// Moving and copying files for saves, backups and the file built-ins, creating missing
// directories on the way and naming both files when it fails.
//
// Nothing is deleted or truncated before it is safe: the destination is replaced by a rename
// (a move) or by renaming a finished copy over it (file_copy.h), never deleted first; source
// and destination naming the same file (device and inode) is refused before anything happens;
// a move across devices copies, checks that the copy holds the same bytes, and only then
// deletes the source.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/saving/file_copy.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Moves (or, with `copy`, copies) `source` to `destination`. When the first try fails because
// the destination's directory is missing, the directory and its missing parents are created
// and the operation is tried once more. With `copy` and `delete_source` the source is deleted
// after a successful copy. 0; or, with string slot 1 = source and slot 2 = destination:
// -2105 "Failed to copy/move %s1 to %s2.  Access denied." for -5, -2111 "... Insufficient
// disk space." for -36, else -2101 "Failed to copy/move %s1 to %s2". A copy tells `progress`
// the bytes copied as it goes.
int32_t MoveOrCopyFile(std::string_view destination, std::string_view source, bool copy,
                       bool delete_source, const CopyProgress& progress = {});

// Creates the directory and, first, every missing parent. 0 or the first error.
int32_t CreateDirectoryPath(std::string_view directory);

}  // namespace engine
