// Find-first over length-prefixed names, and the four directory operations of
// the file-system command (delete a file, make, change to and remove a directory).
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Starts a directory search for the pattern with the attribute mask (bits of file_info.h);
// *handle chooses the search slot as OpenDirSearch does. On success the pattern is replaced by
// the first match's full name (at most 256 bytes), with "/" appended for a directory. Failures
// are mapped with -18 "No more files" as default.
// Entry point of this interface; so far only its tests call it.
int FindFirstFileLstr(int* handle, lstr* pattern, int32_t mask);

// Operations of FileSystemOp.
inline constexpr int kFsDeleteFile = 0;
inline constexpr int kFsMakeDirectory = 1;
inline constexpr int kFsChangeDirectory = 2;
inline constexpr int kFsRemoveDirectory = 3;

// Double quotes around the name are removed first. Defaults of the mapped errors: delete -2
// "File not found"; make -38 "Error creating directory entry" (-5 "Access denied" when
// something of that name exists); change and remove -3 "Path not found". An unknown operation
// gives -52 "Invalid argument".
int FileSystemOp(int operation, const lstr* name);

}  // namespace desktop
