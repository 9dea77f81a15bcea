// The built-ins about paths and file names: the platform name (197), changing the current
// directory (220), finding a file along a directory list (204), absolute and relative paths
// (225, 245) and setting a file's attributes (358).
//
// There are no drives: a path is relative to the one current directory, names keep their case,
// and the drive flag of 220 changes nothing but the directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

// The path without the current directory in front, when it starts with it (and a "/" after
// it); any other path as it is. Double quotes around the path are removed first.
std::string PathRelativeToCurrentDir(std::string_view path);

// Applies a file-attribute text ("name +R -A ..."): the first file matching the name gives the
// attributes it has, the words add ("+") or remove ("-") archived, directory, hidden, read-only
// and system, and the result (without the directory bit) is written to that file. 0, -3030 for
// a letter that is no attribute or option, or the error of finding or writing the file.
int32_t ApplyFileAttributeText(std::string_view text);

// Built-ins 197, 220, 204, 225 and 245 (one body), and 358.
int PlatformNameBuiltin(Interpreter& in, int32_t argc);
int ChangeDirectoryBuiltin(Interpreter& in, int32_t argc);
int SearchFileBuiltin(Interpreter& in, int32_t argc);
int AbsolutePathBuiltin(Interpreter& in, int32_t argc);
int RelativePathBuiltin(Interpreter& in, int32_t argc);
int FileAttributesBuiltin(Interpreter& in, int32_t argc);

}  // namespace desktop
