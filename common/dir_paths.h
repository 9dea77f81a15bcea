// The current directory and absolute paths.
//
// There is one drive: every drive number names it, and the current directory is the process's.
// Absolute paths are made lexically: "." and ".." steps and repeated "/" are removed without
// looking at the file system (a ".." above the root stays at the root). A result that does not
// fit the caller's buffer is an error, never cut.
#pragma once

#include <string_view>

#include "common/common_namespace.h"

namespace common {

// The current directory into `out` (size bytes, zero-terminated). `drive` is ignored (0 is the
// current drive, 1 = A, ...; all are the same drive). 0, -52 "Invalid argument" when it does not
// fit, or the mapped error (default -3 "Path not found").
int QueryCurrentDir(char* out, int size, int drive);

// Makes `path` the current directory; 0 or the mapped error (default -3).
int ChangeDirectory(const char* path);

// The absolute, normalised form of `path` (double quotes around it are removed first) against
// the current directory. A trailing "/" on the path stays on the result (except on the root).
// 0; -52 when the result does not fit `out`; or the error of QueryCurrentDir. On an error `out`
// is empty.
int MakeAbsolutePath(char* out, int size, std::string_view path);

// The same against `directory` (itself made absolute first) instead of the current directory;
// an empty directory means the current one. The current directory does not change.
int MakeAbsolutePathIn(char* out, int size, std::string_view path, std::string_view directory);

}  // namespace common
