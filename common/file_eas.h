// A file's extended attributes as one list, read from a file before it is rewritten and written
// to the new file afterwards, so that the attributes survive a save.
//
// The list is one block from the C heap, read and written field by field (little-endian):
//
//   offset  size  meaning
//   0       4     list size in bytes, this word included
//   4       ...   entries, back to back; each entry:
//     0     1       name length n (1..255)
//     1     4       value length v
//     5     n       name (the attribute's name in the "user." namespace, without the prefix)
//     5+n   v       value
//
// A file without attributes, or on a file system that keeps none, has no list (null).
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

// Reads every attribute of the open file into a new list (*list; null when there are none).
// 0; -33 "Error reading file" when a query fails; -8 "Insufficient memory".
int ReadFileEAs(int handle, uint8_t** list);

// Writes every attribute of `list` to the open file; a null list writes nothing. 0, or -34
// "Error writing file" when an attribute cannot be written or the list is damaged.
int WriteFileEAs(int handle, const uint8_t* list);

// Frees a list from ReadFileEAs; null is ignored.
void FreeFileEAs(uint8_t* list);

}  // namespace common
