// Directory listings through numbered search slots.
//
// A search reads its whole listing at once and keeps it in its slot, so no directory stays open
// between calls. Slots are numbered from 1; slot 1 is the shared default slot and is never
// freed; other slots are handed out on request, and freed ones are reused first. The slot table
// lives for the whole run and is used only by the user-interface thread.
//
// Which entries a search returns, by the attribute mask (bits of file_info.h):
//   - an entry that is a directory or hidden is returned only when the mask has that bit
//     (ordinary files always pass this step);
//   - when the mask has the directory, hidden or system bit, an entry must also have at least
//     one of the bits the mask asks for among these three ("directories only", "hidden only").
// Names match the pattern's last step (wildcards "*" and "?", see MatchFileName); a pattern
// without wildcards names one entry and builds no listing. Listings come sorted by name.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"
#include "common/file_info.h"

namespace common {

inline constexpr int kNewDirSearchSlot = -1;

// Starts a search; with *slot == kNewDirSearchSlot a free slot is taken and its number stored
// in *slot, with any other value slot 1 is used (and stored). A slot that still holds a listing
// drops it first. The first match goes to `out`. 0; -18 "No more files" when nothing matches or
// the directory cannot be read or is missing; -4 "Too many open files"; -8 "Insufficient
// memory"; -2 for any other failure (such as a directory part that is not a directory).
int OpenDirSearch(const char* pattern, int* slot, int32_t mask, FileInfoRecord* out);

// The next match of the slot's listing; 0, or -18 when there is none.
int NextDirSearch(int slot, FileInfoRecord* out);

// Frees the slot's listing and the slot; slots 1 and kNewDirSearchSlot are left alone.
void CloseDirSearch(int slot);

// `path` (size bytes, zero-terminated) holds a pattern; on success it holds the pattern's
// directory part plus the first match's name, with "/" appended for a directory. 0; the
// search's error with *slot set to kNewDirSearchSlot; or -52 "Invalid argument" when the result
// does not fit (the path is then unchanged).
int FindFirstFile(int* slot, char* path, int size, int32_t mask);

}  // namespace common
