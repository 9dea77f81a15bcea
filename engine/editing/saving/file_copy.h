// Copying a file with its extended attributes, modification time and permission bits.
//
// The copy is made in a temporary file beside the destination and renamed over it only once
// every byte is on the disk, so a failed copy (a read error of the source, a full disk) never
// leaves a partial destination and never destroys the one that was there. A symbolic link as
// the destination is written through to the file it names. Source and destination being the
// same file (by device and inode) is refused before anything is touched.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

// Told the bytes copied so far after every piece of a copy (a long copy, such as the backup of a
// large file, shows its progress through it); an empty one is not called.
using CopyProgress = std::function<void(int64_t copied)>;

// The size of the copy buffer, and of the static one used when memory is short.
inline constexpr int32_t kCopyBufferSize = 32000;
inline constexpr int32_t kCopyFallbackSize = 2000;

// Blanks and double quotes are stripped from both ends of both names. 0; -2 when the source
// does not exist; -5 "Access denied" for a destination this user may not write or that is no
// regular file; -2101 "Failed to copy/move %s1 to %s2" (slots filled) when both name the same
// file; else the error of reading, writing, dating or renaming. `progress` follows the bytes.
int32_t CopyFileWithAttributes(std::string_view source, std::string_view destination,
                               const CopyProgress& progress = {});

// Copies what is left of the open file `in`, from where it stands, to `out`, through the save
// file layer, telling `progress` after every piece. 0 or the error of reading or writing.
int32_t CopyFileBytes(int in, int out, const CopyProgress& progress = {});

// Whether the two files hold the same bytes (a copy's check before its source is deleted).
// 0 when they do; -2101 when they differ; or a read error.
int32_t CompareFileContents(const char* first, const char* second);

}  // namespace engine
