// The extended attributes of a buffer's file: read when the file is loaded, kept with the
// buffer's text, and handed to a save that writes them back (common/file_eas.h holds the list
// format). Freed with the buffer's text.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Reads the attributes of the open file into the buffer (replacing any it held). 0, or -33
// "Error reading file" / -8 "Insufficient memory" (the buffer then holds none).
int ReadBufferEAs(BufferRecord* buffer, int file_handle);
void FreeBufferEAs(BufferRecord* buffer);

}  // namespace engine
