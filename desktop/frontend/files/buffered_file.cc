/*
 * Gathers small writes in a heap buffer and hands them to the file in larger pieces. A write
 * copies into the buffer while it fits and flushes when it does not; seek and close flush first,
 * so waiting bytes land at the position they were written for. The functions share the caller's
 * BufferedFile, which must be opened before it is written to.
 */
#include "desktop/frontend/files/buffered_file.h"

#include <cstdlib>
#include <cstring>

#include "common/error_codes.h"
#include "common/file_io.h"
#include "desktop/frontend/files/lstr_file_wrappers.h"

namespace desktop {

int BufferedFileOpen(const lstr* name, int open_mode, BufferedFile* file, int32_t buffer_size) {
    if (buffer_size < 1) return kErrInvalidArgumentValue;
    char* buffer = static_cast<char*>(std::malloc(size_t(buffer_size)));
    if (buffer == nullptr) return kErrInsufficientMemory;
    file->bufferStart = buffer;
    file->current = buffer;
    file->bufferEnd = buffer + buffer_size;
    file->size = buffer_size;
    file->handle = 0;
    if (name == nullptr) return 0;
    const int handle = OpenFileLstr(name, open_mode);
    if (handle < 0) {
        std::free(buffer);
        // Cleared pointers and the zero handle make a later close harmless: no bytes wait, and
        // there is nothing to free or close.
        file->bufferStart = file->current = file->bufferEnd = nullptr;
        file->size = 0;
        return handle;
    }
    file->handle = handle;
    return handle;
}

int BufferedFileFlush(BufferedFile* file) {
    const int32_t waiting = int32_t(file->current - file->bufferStart);
    if (waiting == 0) return 0;
    const int rc = WriteAll(file->handle, file->bufferStart, waiting);
    if (rc != 0) return rc;  // the bytes stay waiting
    file->current = file->bufferStart;
    return 0;
}

int BufferedFileWrite(BufferedFile* file, const void* bytes, int32_t count) {
    if (count <= 0) return 0;
    // Reaching bufferEnd exactly counts as not fitting.
    if (count >= file->bufferEnd - file->current) {
        const int rc = BufferedFileFlush(file);
        if (rc != 0) return rc;
        // With a buffer of 512 bytes, now empty, 511 bytes are copied below and 512 go straight to
        // the file.
        if (count >= file->bufferEnd - file->current) return WriteAll(file->handle, bytes, count);
    }
    std::memcpy(file->current, bytes, size_t(count));
    file->current += count;
    return 0;
}

int64_t BufferedFileSeek(BufferedFile* file, int64_t offset, int origin) {
    const int rc = BufferedFileFlush(file);
    if (rc != 0) return rc;
    return NXFILESEEK(file->handle, offset, origin);
}

int BufferedFileClose(BufferedFile* file) {
    // A failed flush does not stop the close: buffer and handle are released all the same, and the
    // bytes still waiting are dropped.
    const int flushed = BufferedFileFlush(file);
    std::free(file->bufferStart);
    file->bufferStart = file->current = file->bufferEnd = nullptr;
    file->size = 0;
    const int closed = file->handle > 0 ? NXFILECLOSE(file->handle) : 0;
    file->handle = 0;
    return flushed != 0 ? flushed : closed;
}

}  // namespace desktop
