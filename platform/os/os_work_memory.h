// Anonymous memory for large arrays that live for one operation (such as the entries of a
// sort): mapped for the caller alone, zero-filled, given back to the system whole when
// unmapped, and backed by huge pages where the system grants them to a mapping that asks.
//
// Why not the heap: the heap hands a large request fresh pages of its own, and every 4 KB page
// costs a fault on first touch; on a virtual machine a fault can cost tens of microseconds, so
// touching 100 MB costs most of a second. A huge page of 2 MB is one fault. Mappings of at
// least one huge page are aligned to it, so every whole huge page of the range can be one.
#pragma once

#include <cstddef>

namespace platform {

// At least `bytes` bytes (more than 0), zero-filled; null when the system refuses them.
void* OsMapWorkMemory(size_t bytes);

// Gives back a mapping made by OsMapWorkMemory with the same `bytes` (null does nothing).
void OsUnmapWorkMemory(void* memory, size_t bytes);

// Lets the system take the pages of a mapping made by OsMapWorkMemory (the same `bytes`)
// whenever it needs memory, while the mapping stays: until the system takes them, writing to
// them again costs no page fault and no zeroing. What they hold afterwards is undefined (the
// old bytes, or zeros where the system took a page).
void OsForgetWorkMemory(void* memory, size_t bytes);

}  // namespace platform
