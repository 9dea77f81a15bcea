#include "common/grow_buffer.h"

#include <cstring>

#include "common/error_codes.h"
#include "common/suballoc.h"

int AppendGrowBuffer(char** buffer, int32_t* length, const void* bytes, int32_t count) {
    const int64_t used = *length;
    const int64_t needed = used + count;
    if (count < 0 || needed > INT32_MAX) return kErrInsufficientMemory;
    if (!*buffer || int64_t(PoolUsableSize(*buffer)) < needed) {
        const int64_t size = 2 * used > needed + 8 ? 2 * used : needed + 8;
        void* grown = *buffer ? PoolRealloc(*buffer, size) : PoolAlloc(size);
        if (!grown) return kErrInsufficientMemory;
        *buffer = static_cast<char*>(grown);
    }
    if (bytes) std::memcpy(*buffer + used, bytes, size_t(count));
    *length = int32_t(needed);
    return 0;
}

void CopyClamped(void* dst, const void* src, int32_t* count, int32_t max) {
    if (*count > max) *count = max;
    if (*count > 0) std::memcpy(dst, src, size_t(*count));
}

void AppendBytesClamped(char* buffer, int32_t* length, const char* bytes, int32_t count,
                        int32_t capacity) {
    const int64_t room = int64_t(capacity) - *length;
    const int64_t n = count < room ? count : room;
    if (n <= 0) return;
    std::memcpy(buffer + *length, bytes, size_t(n));
    *length += int32_t(n);
}

void DeleteFromBuffer(char* bytes, int32_t* length, int32_t start, int32_t count) {
    const int32_t len = *length;
    if (start < 1 || start > len || count < 0) return;
    if (count >= len - start + 1) {
        *length = start - 1;
        return;
    }
    std::memmove(bytes + start - 1, bytes + start - 1 + count, size_t(len - start + 1 - count));
    *length = len - count;
}

void OverlayInBuffer(char* bytes, int32_t* length, const char* text, int32_t textLength,
                     int32_t column, int32_t width, int32_t sourceStart, bool insert) {
    int32_t unused = 0;
    PlaceField(bytes, length, INT32_MAX, text, textLength, column, width, sourceStart, insert,
               &unused);
}

void PlaceField(char* bytes, int32_t* length, int32_t capacity, const char* text,
                int32_t textLength, int32_t column, int32_t width, int32_t sourceStart, bool insert,
                int32_t* truncated) {
    // Offsets below are 0-based: the field occupies [at, at + w).
    const int64_t cap = capacity < 0 ? 0 : capacity;
    const int64_t at = column < 1 ? 0 : int64_t(column) - 1;
    int64_t w = width < 0 ? textLength : width;
    int64_t len = *length;
    if (at + w > cap) {
        w = at < cap ? cap - at : 0;
        *truncated = -1;
    }
    if (at >= cap) {
        // The field starts past the capacity: only the gap up to it can be filled.
        if (len < cap) std::memset(bytes + len, ' ', size_t(cap - len));
        *length = int32_t(len > cap ? len : cap);
        return;
    }
    if (len < at) {
        std::memset(bytes + len, ' ', size_t(at - len));
        len = at + w;
    } else if (insert) {
        const int64_t tail = len - at;
        const int64_t kept = tail < cap - at - w ? tail : cap - at - w;
        if (kept < tail) *truncated = -1;
        std::memmove(bytes + at + w, bytes + at, size_t(kept));
        len = at + w + kept;
    } else if (len < at + w) {
        len = at + w;
    }
    const int64_t from = sourceStart < 1 ? 0 : int64_t(sourceStart) - 1;
    int64_t g = from >= textLength ? 0 : textLength - from;
    if (g > w) g = w;
    std::memmove(bytes + at, text + from, size_t(g));
    std::memset(bytes + at + g, ' ', size_t(w - g));
    *length = int32_t(len);
}
