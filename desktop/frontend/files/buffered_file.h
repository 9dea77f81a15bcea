// BufferedFile: an output file with a write buffer, for output written in many small pieces.
//
// Invariant: bufferStart <= current <= bufferEnd = bufferStart + size; the bytes from
// bufferStart to current are written to the file, in order, before anything written later.
// A failed flush keeps them waiting.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct BufferedFile {
    int32_t handle = 0;  // from NXFILEOPEN; 0 when the file was opened without a name
    char* bufferStart = nullptr;
    char* current = nullptr;
    char* bufferEnd = nullptr;
    int32_t size = 0;
};

// Allocates the buffer (-8 "Insufficient memory" when it cannot). Without a name the handle is
// 0 and the result 0; otherwise the result is OpenFileLstr's handle, and a negative result
// frees the buffer again.
// Entry point of this interface; so far only its tests call it.
int BufferedFileOpen(const lstr* name, int open_mode, BufferedFile* file, int32_t buffer_size);
// Bytes that do not fit before bufferEnd flush the buffer first; bytes that still do not fit
// are written directly. 0 or the write error.
// Entry point of this interface; so far only its tests call it.
int BufferedFileWrite(BufferedFile* file, const void* bytes, int32_t count);
// Writes the waiting bytes and empties the buffer; 0 when there was nothing to write.
int BufferedFileFlush(BufferedFile* file);
// Flushes, then seeks (origin 0 start, 1 current, 2 end): the new position or an error.
// Entry point of this interface; nothing in the editor calls it yet.
int64_t BufferedFileSeek(BufferedFile* file, int64_t offset, int origin);
// Flushes, frees the buffer and closes the handle: the flush error if there was one, else the
// close result.
// Entry point of this interface; so far only its tests call it.
int BufferedFileClose(BufferedFile* file);

}  // namespace desktop
