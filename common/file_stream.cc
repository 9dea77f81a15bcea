/*
 * Buffers file access through one window per stream. The bytes from buffer_start to data_end
 * mirror the file from window_offset on, and current is the stream's position inside them. Reads
 * and writes work in the window while they can; otherwise dirty bytes are flushed, the window
 * moves on, and large remainders bypass the buffer. After a refill or a flush the handle stands at
 * the window's end, which the next transfer relies on. Errors are recorded in the stream and stay
 * until StreamClearError.
 */
#include "common/file_stream.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/error_codes.h"
#include "common/file_io.h"
#include "common/suballoc.h"

namespace common {

namespace {

constexpr int32_t kStdin = 0;
constexpr int32_t kStdout = 1;

struct StreamMode {
    std::string_view text;
    int open_type;
};
// The number is the NXFILEOPEN type. These are not the C library's meanings: "a+" replaces or
// creates the file, and "a" needs an existing one and starts at position 0, so a caller that
// appends must seek to the end.
constexpr StreamMode kModes[] = {
    {"rb", 0}, {"wb", 1}, {"a+", 2}, {"a", 3}, {"wbx", 5},
};

int64_t Valid(const FileStream* s) {
    return s->data_end - s->buffer_start;
}

// Leaves window_offset and dirty alone; callers flush first and set the offset themselves.
void EmptyBuffer(FileStream* s) {
    s->current = s->data_end = s->buffer_start;
}

// Bytes in `count` items of `size`, or -1 when that is not a count a file call can take.
int64_t TotalBytes(int32_t size, int32_t count) {
    // No items is a valid request, but a size of 0 is refused because results are divided by it.
    // The product is taken in 64 bits: 65536 times 32768 is 2^31, one too many, and gives -1.
    if (size <= 0 || count < 0) return -1;
    int64_t total = int64_t(size) * count;
    return total <= INT32_MAX ? total : -1;
}

}  // namespace

FileStream* StreamOpen(const char* name, const char* mode, int* error) {
    int ignored;
    return StreamOpenBuffered(name, mode, error != nullptr ? error : &ignored, kStreamBufferSize);
}

FileStream* StreamOpenBuffered(const char* name, const char* mode, int* error,
                               int32_t buffer_size) {
    const StreamMode* found = nullptr;
    for (const StreamMode& m : kModes) {
        // A null mode matches nothing and ends as an invalid argument.
        if (mode != nullptr && m.text == mode) found = &m;
    }
    if (found == nullptr || buffer_size < 1) {
        *error = kErrInvalidArgumentValue;
        return nullptr;
    }
    // Stream and buffer share one block, so one PoolFree releases both. It is allocated before the
    // open, so running out of memory is noticed before "wb" has emptied an existing file.
    void* block = PoolAlloc(int64_t(sizeof(FileStream)) + buffer_size);
    if (block == nullptr) {
        *error = kErrInsufficientMemory;
        return nullptr;
    }
    // Without a name the stream is standard input for "rb" and standard output for every other
    // mode.
    int handle = name == nullptr ? (found->open_type == 0 ? kStdin : kStdout)
                                 : NXFILEOPEN(name, found->open_type);
    if (handle < 0) {
        PoolFree(block);
        *error = handle;
        return nullptr;
    }
    FileStream* s = static_cast<FileStream*>(block);
    s->handle = handle;
    s->buffer_start = reinterpret_cast<char*>(s + 1);
    s->buffer_end = s->buffer_start + buffer_size;
    s->buffer_size = buffer_size;
    s->window_offset = 0;
    s->error = 0;
    s->dirty = 0;
    EmptyBuffer(s);
    *error = 0;
    return s;
}

int StreamGetChar(FileStream* s) {
    // Returned as 0 to 255, so a 0xFF byte is not mistaken for the -1 of a failure.
    if (s->current < s->data_end) return static_cast<unsigned char>(*s->current++);
    unsigned char byte;
    return StreamRead(&byte, 1, 1, s) == 1 ? byte : -1;
}

int32_t StreamRead(void* destination, int32_t size, int32_t count, FileStream* s) {
    const int64_t total = TotalBytes(size, count);
    if (total < 0) {
        s->error = kErrInvalidArgumentValue;
        return 0;
    }
    char* out = static_cast<char*>(destination);
    int64_t copied = std::min(total, int64_t(s->data_end - s->current));
    if (copied > 0) std::memcpy(out, s->current, size_t(copied));
    s->current += copied;
    if (copied == total) return count;

    // The refill would overwrite unsaved bytes. The flush also leaves the handle at the window's
    // end, where the next read has to begin.
    if (StreamFlushBuffer(s, false) != 0) return 0;
    const int64_t rest = total - copied;
    // Taken before the buffer is emptied, since the window moves on by this much. With 4096 valid
    // bytes at offset 0 and 100 unread, a read of 300 copies 100, moves the window to 4096 and
    // takes 200 from the refill; StreamTell then gives 4296.
    const int64_t previous_valid = Valid(s);
    if (rest <= s->buffer_size) {
        // Refill the whole buffer from where the window ends.
        int32_t got = NXFILEREAD(s->handle, s->buffer_start, s->buffer_size);
        s->window_offset += previous_valid;
        EmptyBuffer(s);
        if (got < 0) {
            s->error = got;
            return 0;
        }
        s->data_end = s->buffer_start + got;
        int64_t take = std::min(rest, int64_t(got));
        std::memcpy(out + copied, s->buffer_start, size_t(take));
        s->current = s->buffer_start + take;
        copied += take;
    } else {
        // Too big for the buffer: straight into the destination.
        int32_t got = NXFILEREAD(s->handle, out + copied, int32_t(rest));
        s->window_offset += previous_valid + (got > 0 ? got : 0);
        EmptyBuffer(s);
        if (got < 0) {
            s->error = got;
            return 0;
        }
        copied += got;
    }
    if (copied < total) s->error = kErrEndOfFile;
    // Only whole items count: 10 bytes left for 3 items of 4 return 2 and set the end-of-file
    // error, though the position has moved past all 10.
    return int32_t(copied / size);
}

int StreamPutChar(int byte, FileStream* s) {
    unsigned char b = static_cast<unsigned char>(byte);
    // The buffer's last byte is left to StreamWrite, which flushes once the buffer is full.
    if (s->current + 1 < s->buffer_end) {
        *s->current++ = char(b);
        s->dirty = 1;
        if (s->current > s->data_end) s->data_end = s->current;
        return b;
    }
    return StreamWrite(&b, 1, 1, s) == 1 ? b : -1;
}

int32_t StreamWrite(const void* source, int32_t size, int32_t count, FileStream* s) {
    const int64_t total = TotalBytes(size, count);
    if (total < 0) {
        s->error = kErrInvalidArgumentValue;
        return 0;
    }
    const char* in = static_cast<const char*>(source);
    // Strictly less, so a write that exactly fills the buffer also flushes it. In an 8-byte buffer
    // with current at 6, writing 5 bytes stores 2, flushes 8, moves the window on by 8 and keeps 3
    // at the start.
    if (total < s->buffer_end - s->current) {
        std::memcpy(s->current, in, size_t(total));
        if (total > 0) s->dirty = 1;
        s->current += total;
        if (s->current > s->data_end) s->data_end = s->current;
        return count;
    }
    // Fill the buffer to its end and write it out.
    const int64_t room = s->buffer_end - s->current;
    std::memcpy(s->current, in, size_t(room));
    s->dirty = 1;
    s->current = s->data_end = s->buffer_end;
    if (StreamFlushBuffer(s, false) != 0) return 0;
    s->window_offset += s->buffer_size;
    EmptyBuffer(s);

    const int64_t rest = total - room;
    if (rest <= s->buffer_size) {
        std::memcpy(s->buffer_start, in + room, size_t(rest));
        if (rest > 0) s->dirty = 1;
        s->current = s->data_end = s->buffer_start + rest;
        return count;
    }
    // The flush above left the handle at the new window_offset, so no seek is needed.
    int32_t put = NXFILEWRITE(s->handle, in + room, int32_t(rest));
    if (put < 0) {
        s->error = put;
        return 0;
    }
    s->window_offset += put;
    if (put < rest) s->error = kErrEndOfFile;
    return int32_t((room + put) / size);
}

int StreamFlushBuffer(FileStream* s, bool reset) {
    if (!s->dirty) return 0;
    // Standard output may be a pipe, which cannot seek; its bytes simply go out in order.
    if (s->handle != kStdout) {
        int64_t pos = NXFILESEEK(s->handle, s->window_offset, 0);
        if (pos < 0) {
            s->error = int32_t(pos);
            return -1;
        }
    }
    // Everything valid is written, not just the bytes up to current, because a seek within the
    // window may have moved current back.
    const int32_t valid = int32_t(Valid(s));
    int32_t put = NXFILEWRITE(s->handle, s->buffer_start, valid);
    if (put < 0 || put < valid) {
        s->error = put < 0 ? put : kErrEndOfFile;
        // The buffer stays dirty, so a later flush of a seekable file writes the whole window
        // again from window_offset.
        return -1;
    }
    s->dirty = 0;
    // Other handles can rewrite the same window in place, but standard output would repeat it. A
    // caller that goes on writing there after a flush must pass reset, so that the sent bytes are
    // dropped.
    if (reset && s->handle == kStdout) {
        s->window_offset += valid;
        EmptyBuffer(s);
    }
    return 0;
}

int StreamSeek(FileStream* s, int64_t offset, int origin) {
    const int64_t position = StreamTell(s);
    // Made absolute, because the handle stands at the window's end and not at the stream's
    // position.
    if (origin == 1) {
        offset += position;
        origin = 0;
    }
    // The end of the valid bytes counts as inside: with a window at 4096 holding 1000 bytes, 5096
    // only moves current and 5097 goes to the file. Unsaved bytes stay buffered.
    if (origin == 0 && offset >= s->window_offset && offset - s->window_offset <= Valid(s)) {
        s->current = s->buffer_start + (offset - s->window_offset);
        return 0;
    }
    if (StreamFlushBuffer(s, false) != 0) return -1;
    int64_t pos = NXFILESEEK(s->handle, offset, origin);
    if (pos < 0) {
        s->error = int32_t(pos);  // a failed seek leaves the file position where it was
        // Failure is -1 from the flush but an error code from the seek, so callers should test for
        // nonzero.
        return int(pos);
    }
    s->window_offset = pos;
    EmptyBuffer(s);
    return 0;
}

int64_t StreamTell(const FileStream* s) {
    return s->window_offset + (s->current - s->buffer_start);
}

// Closing and freeing go ahead even when the last flush fails. The stream is gone afterwards, so
// the return value is the last sign of lost data; standard input and output stay open.
int StreamClose(FileStream* s) {
    int rc = StreamFlushBuffer(s, false);
    if (s->handle != kStdin && s->handle != kStdout && NXFILECLOSE(s->handle) != 0) rc = -1;
    PoolFree(s);
    return rc == 0 ? 0 : -1;
}

int StreamError(const FileStream* s) {
    return s->error;
}

void StreamClearError(FileStream* s) {
    s->error = 0;
}

}  // namespace common
