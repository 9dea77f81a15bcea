// Pieces of paths and command lines held in length-prefixed strings: the directory part, the
// extension, taking the first word of a command (with double quotes), quoting, and making a
// path relative to the current directory.
//
// Paths are POSIX: "/" is the only separator; backslash and colon are ordinary characters.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// The 1-based position of the last "/" (0 when none): the length of the directory part with
// its separator.
// Entry point of this interface; nothing in the editor calls it yet.
int FindLastPathSeparator(const lstr* path);
// The extension from the last "." of the last path piece, dot included, at most `max` bytes;
// empty when that piece has no dot (or only a leading one).
// Entry point of this interface; nothing in the editor calls it yet.
void GetPathExtension(const lstr* path, lstr* out, int32_t max);
// 'E' removes the extension, 'P' removes the directory part, any other letter both.
void StripPathParts(lstr* path, char letter);
// Takes the first word off a command line into `out` (cut at capacity): blanks are stripped
// from both ends of the line; a word in double quotes runs to the closing quote (or the end)
// and comes without its quotes, and it leaves the line with its quotes and the blanks after
// it; otherwise the first blank-delimited word is taken off.
void TakeFirstWord(lstr* line, lstr* out, int32_t capacity);
// Puts a double quote before and after the text; -1 (the text unchanged) when it would not
// fit the capacity.
// Entry point of this interface; nothing in the editor calls it yet.
int QuoteLstr(lstr* text, int32_t capacity);
// `out` (capacity 1024) becomes the path, double quotes around it removed, relative to the
// current directory when the path is absolute and lies inside it (/work/sub/f.c with current
// directory /work gives sub/f.c); any other path stays as it is.
// Entry point of this interface; so far only its tests call it.
void RelativePathLstr(lstr* out, const lstr* path);

}  // namespace desktop
