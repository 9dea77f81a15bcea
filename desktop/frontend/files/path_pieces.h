// Pieces of paths and command lines held in length-prefixed strings: stripping the directory
// part or the extension, taking the first word of a command (with double quotes), and making a
// path relative to the current directory.
//
// Paths are POSIX: "/" is the only separator; backslash and colon are ordinary characters.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// 'E' removes the extension, 'P' removes the directory part, any other letter both.
void StripPathParts(lstr* path, char letter);
// Takes the first word off a command line into `out` (cut at capacity): blanks are stripped
// from both ends of the line; a word in double quotes runs to the closing quote (or the end)
// and comes without its quotes, and it leaves the line with its quotes and the blanks after
// it; otherwise the first blank-delimited word is taken off.
void TakeFirstWord(lstr* line, lstr* out, int32_t capacity);
// `out` (capacity 1024) becomes the path, double quotes around it removed, relative to the
// current directory when the path is absolute and lies inside it (/work/sub/f.c with current
// directory /work gives sub/f.c); any other path stays as it is.
// Entry point of this interface; so far only its tests call it.
void RelativePathLstr(lstr* out, const lstr* path);

}  // namespace desktop
