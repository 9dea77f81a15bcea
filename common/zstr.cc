#include "common/zstr.h"

#include <cstring>

#include "common/chars.h"

namespace common {

int32_t ZLength(const char* z) {
    const size_t n = std::strlen(z);
    return n > size_t(INT32_MAX) ? INT32_MAX : int32_t(n);
}

namespace {

// Bounds of the argument at the front of s (after leading blanks), and where the text after
// it and its trailing blanks begins.
void ArgumentBounds(const char* s, bool quotes, int32_t* first, int32_t* end, int32_t* rest) {
    int32_t i = 0;
    while (s[i] == ' ') ++i;
    if (quotes && s[i] == '"') {
        *first = ++i;
        while (s[i] && s[i] != '"') ++i;
        *end = i;
        if (s[i] == '"') ++i;
    } else {
        *first = i;
        while (s[i] && s[i] != ' ') ++i;
        *end = i;
    }
    while (s[i] == ' ') ++i;
    *rest = i;
}

void PopArgumentImpl(char* s, char* dst, int32_t size, bool quotes) {
    int32_t first, end, rest;
    ArgumentBounds(s, quotes, &first, &end, &rest);
    CopyBytesToZ(dst, s + first, end - first, size);
    if (end == first) {
        s[0] = '\0';
        return;
    }
    std::memmove(s, s + rest, std::strlen(s + rest) + 1);
}

}  // namespace

// Neither copy can take more than size - 1 bytes of src, so its length is counted no further.
char* CopyZBounded(char* dst, const char* src, int32_t size) {
    if (size < 1) return dst;  // no room even for the terminator
    return CopyBytesToZ(dst, src, int32_t(strnlen(src, size_t(size - 1))), size);
}

char* AppendZBounded(char* dst, const char* src, int32_t size) {
    if (size < 1) return dst;  // no room even for the terminator
    return AppendBytesBounded(dst, src, int32_t(strnlen(src, size_t(size - 1))), size);
}

char* AppendBytesBounded(char* dst, const char* bytes, int32_t count, int32_t size) {
    if (size < 1) return dst;  // no room even for the terminator
    const size_t used = strnlen(dst, size_t(size));
    if (used >= size_t(size)) {
        dst[size - 1] = '\0';
        return dst;
    }
    size_t n = count < 0 ? 0 : size_t(count);
    if (n > size_t(size) - 1 - used) n = size_t(size) - 1 - used;
    std::memmove(dst + used, bytes, n);
    dst[used + n] = '\0';
    return dst;
}

char* CopyBytesToZ(char* dst, const char* bytes, int32_t count, int32_t size) {
    if (size < 1) return dst;  // no room even for the terminator
    int32_t n = count < 0 ? 0 : count;
    if (n > size - 1) n = size - 1;
    std::memmove(dst, bytes, size_t(n));
    dst[n] = '\0';
    return dst;
}

void PopArgument(char* s, char* dst, int32_t size) {
    PopArgumentImpl(s, dst, size, true);
}

bool EqualZNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (UpperByte(uint8_t(*a)) != UpperByte(uint8_t(*b))) return false;
    return *a == *b;
}

}  // namespace common
