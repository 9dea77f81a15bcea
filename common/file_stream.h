// FileStream: a small buffered stream over the file handles of file_io.h, for files read or
// written a byte or a record at a time (dictionaries, help files).
//
// One buffer serves reading and writing. It is a window on the file: it starts at file offset
// `window_offset` and holds the bytes from there to `data_end`. Invariants:
//   buffer_start <= current <= data_end <= buffer_end;
//   the stream position is window_offset + (current - buffer_start);
//   while the buffer is not dirty, the handle's file position is window_offset + the valid
//   length (data_end - buffer_start), so a refill reads on from there.
// `dirty` means the valid bytes hold writes not yet in the file; a flush writes all valid bytes
// at the window's offset and clears it.
//
// Open modes, each an open type of NXFILEOPEN (the position starts at 0 in every mode):
//   "rb"  0  existing file, read          "a"    3  existing file, read and write
//   "wb"  1  created or replaced, write   "wbx"  5  created only when missing, read and write
//   "a+"  2  created or replaced, read and write
//
// Errors stay in the stream's error field: -53 "End of file reached" for short reads and writes,
// the file functions' codes for failed opens, reads, writes, seeks and closes. A failed read is
// reported as that failure, never as the end of the file.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

inline constexpr int32_t kStreamBufferSize = 512;

struct FileStream {
    int32_t handle;  // 0 = standard input, 1 = standard output: never closed by the stream
    char* buffer_start;
    char* current;
    char* data_end;
    char* buffer_end;
    int32_t buffer_size;
    int64_t window_offset;
    int32_t error;  // last error, 0 = none
    uint8_t dirty;
    // The buffer follows the header in the same allocation.
};

// StreamOpenBuffered with a 512-byte buffer.
FileStream* StreamOpen(const char* name, const char* mode, int* error = nullptr);

// Opens `name` (null: standard input for "rb", standard output otherwise). The stream, or null
// with *error set: -52 "Invalid argument" for an unknown mode or a buffer size below 1, -8
// "Insufficient memory", or the open's error. *error is 0 on success.
FileStream* StreamOpenBuffered(const char* name, const char* mode, int* error, int32_t buffer_size);

// The next byte (0-255), or -1 at the end of the file or on an error.
int StreamGetChar(FileStream* stream);

// Reads `count` items of `size` bytes; the number of whole items read. A short read sets -53;
// a failed read sets its error and returns 0.
int32_t StreamRead(void* destination, int32_t size, int32_t count, FileStream* stream);

// Writes `count` items of `size` bytes; the number of items written (0 on an error; a short
// write sets -53).
int32_t StreamWrite(const void* source, int32_t size, int32_t count, FileStream* stream);

// Writes the valid bytes when dirty; with `reset` a stream on standard output also empties its
// buffer. 0, or -1 with the error kept in the stream.
int StreamFlushBuffer(FileStream* stream, bool reset);

// origin: 0 start, 1 current position, 2 end. A target inside the buffer's window moves
// without touching the file. 0, -1 when the flush failed, or the seek's error.
int StreamSeek(FileStream* stream, int64_t offset, int origin);
int64_t StreamTell(const FileStream* stream);

// Flushes, closes the handle (except standard input and output) and frees the stream in every
// case; 0, or -1 when the flush or the close failed.
int StreamClose(FileStream* stream);

int StreamError(const FileStream* stream);
void StreamClearError(FileStream* stream);

}  // namespace common
