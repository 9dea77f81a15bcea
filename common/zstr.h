// Operations on zero-terminated strings (file names, messages, system calls). A size is the
// whole buffer including the terminator and must be at least 1 (a smaller size writes nothing).
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

// strlen, capped at INT32_MAX.
int32_t ZLength(const char* z);

// Copies at most size - 1 bytes and terminates. Returns dst.
char* CopyZBounded(char* dst, const char* src, int32_t size);
inline char* CopyStrBounded(char* dst, const char* src, int32_t size) {
    return CopyZBounded(dst, src, size);
}
// Appends from the current end; when the copy reaches size, the buffer's last byte becomes the
// terminator.
char* AppendZBounded(char* dst, const char* src, int32_t size);
inline char* AppendStrBounded(char* dst, const char* src, int32_t size) {
    return AppendZBounded(dst, src, size);
}
// Appends count bytes (zero bytes included) without passing the buffer's end; terminated.
char* AppendBytesBounded(char* dst, const char* bytes, int32_t count, int32_t size);
// Copies min(count, size - 1) bytes and terminates. Returns dst.
char* CopyBytesToZ(char* dst, const char* bytes, int32_t count, int32_t size);

// Removes the first argument from s into dst: leading blanks are skipped; an argument that
// starts with a double quote runs to the next one (or the end) and loses its quotes, any other
// to the next blank; the blanks after it go too. s becomes empty when the argument is empty.
void PopArgument(char* s, char* dst, int32_t size);

bool EqualZNoCase(const char* a, const char* b);

}  // namespace common
