// The length-prefixed string `lstr` and the fixed-capacity buffers that hold one.
//
// Layout (it reaches compiled modules and the state file, so it never changes):
//
//   offset  size  meaning
//   0       4     length: signed 32-bit count of text bytes
//   4       len   the bytes; no terminator, no capacity field
//
// The capacity is always the caller's business and is passed to every operation that can grow
// the string. `LstrBuf<N>` is a caller-owned string with room for N text bytes; the standard
// work buffer `LstrWork` holds 1024.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/common_namespace.h"

// The record itself stays in the global namespace: the API library hands the same record to
// extension libraries, which know it by this name.
struct lstr {
    int32_t len;

    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view view() const { return {text(), static_cast<size_t>(len)}; }
};
static_assert(sizeof(lstr) == 4);

namespace common {

// Text bytes in the standard work buffer.
inline constexpr int32_t kLstrWorkSize = 1024;

template <int32_t N>
struct LstrBuf {
    int32_t len = 0;
    char bytes[N];

    static constexpr int32_t capacity() { return N; }
    lstr* get() { return reinterpret_cast<lstr*>(this); }
    const lstr* get() const { return reinterpret_cast<const lstr*>(this); }
    operator lstr*() { return get(); }
    operator const lstr*() const { return get(); }
    std::string_view view() const { return {bytes, static_cast<size_t>(len)}; }
    void assign(std::string_view s) {
        len = static_cast<int32_t>(s.size() < size_t(N) ? s.size() : size_t(N));
        if (len > 0) std::memcpy(bytes, s.data(), size_t(len));
    }
};
static_assert(offsetof(LstrBuf<8>, bytes) == sizeof(lstr));

using LstrWork = LstrBuf<kLstrWorkSize>;

// ---------------------------------------------------------------------------------------------
// Operations. Positions are 1-based; 0 means "nothing found" or "no position". A capacity is
// the most text bytes the destination may hold; no operation writes past it. Operations that
// copy into an lstr return 0 when the whole text went in and -1 when it had to be cut (or,
// for AppendZToLstr, was refused).

// dst = the zstr's bytes, cut at capacity.
int32_t CopyZToLstr(lstr* dst, const char* z, int32_t capacity);
// The same for a buffer whose capacity the type knows.
template <int32_t N>
int32_t CopyZToLstr(LstrBuf<N>* dst, const char* z) {
    return CopyZToLstr(dst->get(), z, N);
}
// dst = at most max bytes of the zstr.
int32_t CopyZToLstrBounded(lstr* dst, const char* z, int32_t max);
// dst = min(count, max) bytes.
int32_t CopyBytesToLstr(lstr* dst, const char* bytes, int32_t count, int32_t max);
// dst = at most max bytes of src.
int32_t CopyLstr(lstr* dst, const lstr* src, int32_t max);
// Appends the whole zstr only when the result fits; otherwise dst stays as it was (-1).
int32_t AppendZToLstr(lstr* dst, const char* z, int32_t capacity);
// Appends as much of the zstr as fits.
int32_t AppendZToLstrTruncating(lstr* dst, const char* z, int32_t capacity);
// Appends src cut at the capacity; nothing when dst is already at or past it.
int32_t AppendLstr(lstr* dst, const lstr* src, int32_t capacity);
int32_t AppendBytesToLstr(lstr* dst, const char* bytes, int32_t count, int32_t capacity);

// zbuf = src cut to size - 1 bytes, terminated (size >= 1). Returns zbuf.
char* NXZLSTRCPY(char* zbuf, const lstr* src, int32_t size);

// dst = count bytes of src from start; a negative count, or one that runs past the end, takes
// the rest; empty when start < 1 or start > length; cut at capacity.
void SubstrLstr(lstr* dst, const lstr* src, int32_t start, int32_t count, int32_t capacity);
// Removes count bytes at start; a count that runs past the end cuts s at start - 1. start < 1,
// start > length or count < 0 leave s as it is.
void DeleteFromLstr(lstr* s, int32_t start, int32_t count);

// Equality: lengths and bytes equal (the NoCase forms compare upper-cased bytes).
bool LstrEqual(const lstr* a, const lstr* b);
bool LstrEqualsBytes(const lstr* s, const char* bytes, int32_t count);
bool LstrEqualsBytesNoCase(const lstr* s, const char* bytes, int32_t count);
// At the first differing byte: a's byte minus b's (unsigned); else 0 for equal lengths, 1
// when a is longer, -1 when b is longer.
int CompareLstr(const lstr* a, const lstr* b);

// First byte at or after start that is in the set (inSet) or not in it (!inSet); 0 when none
// or when start lies outside 1..length.
int32_t SpanCharSet(const char* bytes, int32_t length, const lstr* set, bool inSet, int32_t start);

// Words are delimited by blanks and tabs. NextWordLstr copies the word at or after start
// (cut at capacity) and returns the position of the next word, or 0 when nothing follows.
int32_t NextWordLstr(int32_t start, const lstr* s, lstr* dst, int32_t capacity);
// Moves the first word of s to dst and removes it and the blanks and tabs after it.
void PopWordLstr(lstr* s, lstr* dst, int32_t capacity);
// Removes `byte` from the ends: 'L' leading, 'T' trailing, anything else both; a blank takes
// tabs with it unless noTab.
void StripLstr(lstr* s, char option, char byte, bool noTab);
// Last byte; a blank for an empty string.
char LastCharOfLstr(const lstr* s);
void LstrToLower(lstr* s);
void LstrToUpper(lstr* s);

}  // namespace common
