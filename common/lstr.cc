/*
 * Copies, joins, cuts, compares and scans length-prefixed strings whose capacity the caller
 * supplies. Copies go through SetBytes and cutting appends through AppendBytesToLstr; both clip
 * the count, move the bytes and then set `len`. Deleting, stripping, word scanning and case
 * changes are handed to the buffer routines, with a pointer to `len` where the length can change.
 */
#include "common/lstr.h"

#include <cstring>

#include "common/chars.h"
#include "common/grow_buffer.h"
#include "common/text_search.h"
#include "common/zstr.h"

namespace common {

namespace {

int32_t Clamp(int64_t value, int64_t low, int64_t high) {
    return int32_t(value < low ? low : value > high ? high : value);
}

// dst = min(count, max) bytes; reports a cut.
int32_t SetBytes(lstr* dst, const char* bytes, int32_t count, int32_t max) {
    // A negative count stores an empty string and still returns 0, since n = 0 is not less than
    // it.
    const int32_t n = Clamp(count, 0, max < 0 ? 0 : max);
    // memmove allows the source to overlap dst, as when SubstrLstr is given the same string twice.
    std::memmove(dst->text(), bytes, size_t(n));
    dst->len = n;
    return n < count ? -1 : 0;
}

}  // namespace

int32_t CopyZToLstr(lstr* dst, const char* z, int32_t capacity) {
    return CopyZToLstrBounded(dst, z, capacity);
}

int32_t CopyZToLstrBounded(lstr* dst, const char* z, int32_t max) {
    // Reads no further than max + 1 bytes, so an unterminated source is safe up to there.
    const int32_t bound = max < 0 ? 0 : max;
    // The one extra byte is what reveals a cut: with max 3 and "abcdef", n is 4, SetBytes stores 3
    // and returns -1. Stopping at 3 would look like a complete copy.
    const int32_t n = int32_t(strnlen(z, size_t(bound) + 1));
    return SetBytes(dst, z, n, bound);
}

int32_t CopyBytesToLstr(lstr* dst, const char* bytes, int32_t count, int32_t max) {
    return SetBytes(dst, bytes, count, max);
}

int32_t CopyLstr(lstr* dst, const lstr* src, int32_t max) {
    return SetBytes(dst, src->text(), src->len, max);
}

int32_t AppendZToLstr(lstr* dst, const char* z, int32_t capacity) {
    // Kept in 64 bits so that the sum with `len` cannot overflow before it is compared with the
    // capacity.
    const int64_t n = int64_t(std::strlen(z));
    if (dst->len + n > capacity) return -1;
    std::memmove(dst->text() + dst->len, z, size_t(n));
    dst->len += int32_t(n);
    return 0;
}

int32_t AppendZToLstrTruncating(lstr* dst, const char* z, int32_t capacity) {
    return AppendBytesToLstr(dst, z, ZLength(z), capacity);
}

int32_t AppendLstr(lstr* dst, const lstr* src, int32_t capacity) {
    return AppendBytesToLstr(dst, src->text(), src->len, capacity);
}

int32_t AppendBytesToLstr(lstr* dst, const char* bytes, int32_t count, int32_t capacity) {
    // Tested before the capacity, so appending nothing to a full string succeeds.
    if (count <= 0) return 0;
    if (dst->len >= capacity) return -1;
    const int32_t n = count < capacity - dst->len ? count : capacity - dst->len;
    std::memmove(dst->text() + dst->len, bytes, size_t(n));
    dst->len += n;
    return n < count ? -1 : 0;
}

char* NXZLSTRCPY(char* zbuf, const lstr* src, int32_t size) {
    return CopyBytesToZ(zbuf, src->text(), src->len, size);
}

void SubstrLstr(lstr* dst, const lstr* src, int32_t start, int32_t count, int32_t capacity) {
    if (start < 1 || start > src->len) {
        dst->len = 0;
        return;
    }
    // Bytes from start to the end, start included: length 5 and start 4 leave 2, so a count of 10
    // takes 2.
    const int32_t rest = src->len - start + 1;
    const int32_t n = count < 0 || count > rest ? rest : count;
    SetBytes(dst, src->text() + start - 1, n, capacity);
}

void DeleteFromLstr(lstr* s, int32_t start, int32_t count) {
    DeleteFromBuffer(s->text(), &s->len, start, count);
}

void PadLeftLstrWith(lstr* s, int32_t width, char fill, int32_t capacity) {
    if (width > capacity) width = capacity;
    if (s->len >= width) return;
    const int32_t pad = width - s->len;
    // The text must move before the fill is written over its old place. "ab" padded to 5 moves to
    // index 3, then three fill bytes go in front.
    std::memmove(s->text() + pad, s->text(), size_t(s->len));
    std::memset(s->text(), fill, size_t(pad));
    s->len = width;
}

bool LstrEqual(const lstr* a, const lstr* b) {
    return LstrEqualsBytes(a, b->text(), b->len);
}

bool LstrEqualsBytes(const lstr* s, const char* bytes, int32_t count) {
    return s->len == count && std::memcmp(s->text(), bytes, size_t(count)) == 0;
}

bool LstrEqualsBytesNoCase(const lstr* s, const char* bytes, int32_t count) {
    if (s->len != count) return false;
    for (int32_t i = 0; i < count; ++i)
        if (UpperByte(uint8_t(s->text()[i])) != UpperByte(uint8_t(bytes[i]))) return false;
    return true;
}

namespace {
int CompareBytesThenLength(const char* a, int32_t aLength, const char* b, int32_t bLength) {
    const int32_t n = aLength < bLength ? aLength : bLength;
    for (int32_t i = 0; i < n; ++i) {
        // Bytes compare as unsigned, so values from 128 up sort after ASCII even where char is
        // signed.
        const int d = int(uint8_t(a[i])) - int(uint8_t(b[i]));
        if (d != 0) return d;
    }
    return aLength == bLength ? 0 : aLength > bLength ? 1 : -1;
}
}  // namespace

int CompareLstr(const lstr* a, const lstr* b) {
    return CompareBytesThenLength(a->text(), a->len, b->text(), b->len);
}

int32_t SpanCharSet(const char* bytes, int32_t length, const lstr* set, bool inSet, int32_t start) {
    if (start < 1 || start > length) return 0;
    // Marks the set's bytes once, so each text byte costs one lookup. With an empty set, !inSet
    // returns start and inSet returns 0.
    bool member[256] = {};
    for (int32_t i = 0; i < set->len; ++i) member[uint8_t(set->text()[i])] = true;
    for (int32_t i = start - 1; i < length; ++i)
        if (member[uint8_t(bytes[i])] == inSet) return i + 1;
    return 0;
}

int32_t NextWordLstr(int32_t start, const lstr* s, lstr* dst, int32_t capacity) {
    return NextWordInBuffer(start, s->text(), s->len, dst->text(), &dst->len, capacity);
}

void PopWordLstr(lstr* s, lstr* dst, int32_t capacity) {
    const int32_t next = NextWordLstr(1, s, dst, capacity);
    // Everything before the next word goes: in "one two" the next word is at 5, so 4 bytes are
    // removed. With no next word the whole string is emptied. A word cut to fit dst is still
    // removed in full.
    DeleteFromLstr(s, 1, next == 0 ? s->len : next - 1);
}

void StripLstr(lstr* s, char option, char byte, bool noTab) {
    StripBuffer(s->text(), &s->len, option, byte, noTab);
}

char LastCharOfLstr(const lstr* s) {
    return s->len > 0 ? s->text()[s->len - 1] : ' ';
}

void LstrToLower(lstr* s) {
    LowerBuffer(s->text(), s->len);
}

void LstrToUpper(lstr* s) {
    UpperBuffer(s->text(), s->len);
}

}  // namespace common
