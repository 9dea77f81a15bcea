// NXBUFMATCH: buffer-name matching for extension libraries, answered in a fixed record.
//
// BufferMatchInfo, 1168 bytes, little-endian as the library reads it:
//   offset  width  field
//        0    i32  buffer id
//        4    i32  modified flag word
//        8    i32  1 when the buffer is read-only, else 0
//       12    i32  buffer flags byte (hidden, control-owned, ...)
//       16    512  file name, zero-terminated
//      528    512  document name, zero-terminated (empty when none)
//     1040    128  mode name, zero-terminated
// A name that does not fit its field is refused (-52), never cut: a cut file name would name
// another file.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kBufferMatchInfoSize = 1168;

// Matches `name` (zero-terminated) from the buffer after *index (-1: from the start) with the
// match flags of buffer_names.h; *index becomes the matched buffer's id. 0 and the record
// filled (when `info` is not null); -3022 "String not found" when nothing matches; -3015 when
// `reserved` is not 0; -52 when a name does not fit its field (*index still moves on to the
// buffer, so a walk over all buffers goes on past it).
int NXBUFMATCH(const char* name, int* index, int flags, void* info, int reserved);

}  // namespace engine
