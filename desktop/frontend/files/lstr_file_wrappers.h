// The file functions of the common library for names given as length-prefixed strings: each
// copies its lstr into a zero-terminated buffer of a fixed work size (names longer than it are
// the caller's to avoid) and calls the common library.
//
// There are no drives: a drive number names the one file system.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr int32_t kOpenNameSize = 1028;
inline constexpr int32_t kShortNameSize = 256;
inline constexpr int32_t kChangeDirNameSize = 1024;

// NXFILEOPEN on the name: a handle or an error.
int OpenFileLstr(const lstr* name, int mode);
// True when something of that name exists.
// Entry point of this interface; nothing in the editor calls it yet.
bool FileExistsLstr(const lstr* name);
// The absolute, normalised form of the name (at most 256 bytes) into out (capacity 256);
// 0 or the error of MakeAbsolutePath.
// Entry point of this interface; nothing in the editor calls it yet.
int AbsolutePathLstr(lstr* out, const lstr* name);
// The current directory (at most 256 bytes) into out; `drive` is ignored.
int GetCurrentDirLstr(lstr* out, int drive);
// Makes the path the current directory; errors mapped with -3 "Path not found" as default.
// Entry point of this interface; nothing in the editor calls it yet.
int ChangeDriveAndDirLstr(const lstr* path);
// Names keep their case on every file system here: nothing changes.
// Entry point of this interface; nothing in the editor calls it yet.
void LowerCaseFatPathLstr(lstr* path);

}  // namespace desktop
