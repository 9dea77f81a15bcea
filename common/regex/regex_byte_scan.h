// Byte scans the matcher runs over text straight in memory, sixteen bytes at a time where the
// machine allows. Inline: they run for every attempt, mostly over a few bytes.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

#include "common/common_namespace.h"

namespace common {

// Bit i set when byte i of the 16 from q is the byte in v1 or the one in v2.
inline uint32_t EitherMask16(const uint8_t* q, __m128i v1, __m128i v2) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return uint32_t(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, v1), _mm_cmpeq_epi8(x, v2))));
}
#endif

// The first byte in [p, end) that is neither c1 nor c2, or `end` when there is none.
inline const uint8_t* SkipEither(const uint8_t* p, const uint8_t* end, uint8_t c1, uint8_t c2) {
    // Short stretches are common (a word, a short run): the first bytes go one at a time.
    for (const uint8_t* first = end - p > 4 ? p + 4 : end; p < first; ++p) {
        if (*p != c1 && *p != c2) return p;
    }
#if defined(__SSE2__)
    if (end - p >= 12) {  // with the 4 bytes above, at least 16 lie before the end
        const __m128i v1 = _mm_set1_epi8(char(c1));
        const __m128i v2 = _mm_set1_epi8(char(c2));
        // The first byte in the 16 from q that is neither, or null.
        const auto neither_in = [&](const uint8_t* q) -> const uint8_t* {
            const uint32_t neither = EitherMask16(q, v1, v2) ^ 0xFFFFu;
            return neither ? q + __builtin_ctz(neither) : nullptr;
        };
        for (; end - p >= 16; p += 16) {
            if (const uint8_t* q = neither_in(p)) return q;
        }
        // The last bytes in one block that ends at the end: those before p in it are known
        // to be c1 or c2, so what it finds lies at p or after.
        if (p == end) return end;
        const uint8_t* q = neither_in(end - 16);
        return q ? q : end;
    }
#endif
    while (p < end && (*p == c1 || *p == c2)) ++p;
    return p;
}

// The same backward: the first byte of the stretch of c1 and c2 that ends at `p`, no earlier
// than `begin` (`p` itself when the byte before it is neither, or when p == begin).
inline const uint8_t* SkipEitherBackward(const uint8_t* begin, const uint8_t* p, uint8_t c1,
                                         uint8_t c2) {
    for (const uint8_t* last = p - begin > 4 ? p - 4 : begin; p > last; --p) {
        if (p[-1] != c1 && p[-1] != c2) return p;
    }
#if defined(__SSE2__)
    if (p - begin >= 12) {  // with the 4 bytes above, at least 16 lie after the beginning
        const __m128i v1 = _mm_set1_epi8(char(c1));
        const __m128i v2 = _mm_set1_epi8(char(c2));
        // One past the last byte in the 16 from q that is neither, or null.
        const auto after_neither_in = [&](const uint8_t* q) -> const uint8_t* {
            const uint32_t neither = EitherMask16(q, v1, v2) ^ 0xFFFFu;
            return neither ? q + 32 - __builtin_clz(neither) : nullptr;
        };
        for (; p - begin >= 16; p -= 16) {
            if (const uint8_t* q = after_neither_in(p - 16)) return q;
        }
        // The first bytes in one block that begins at the beginning: those from p on in it
        // are known to be c1 or c2, so what it finds lies at p or before.
        if (p == begin) return begin;
        const uint8_t* q = after_neither_in(begin);
        return q ? q : begin;
    }
#endif
    while (p > begin && (p[-1] == c1 || p[-1] == c2)) --p;
    return p;
}

// The first byte in [p, end) that is c1 or c2, or null, for short stretches where it is often
// near: the first byte alone, then blocks of 16, the last of them ending at the end.
inline const uint8_t* FindEitherNear(const uint8_t* p, const uint8_t* end, uint8_t c1,
                                     uint8_t c2) {
    if (p < end && (*p == c1 || *p == c2)) return p;
#if defined(__SSE2__)
    if (end - p >= 16) {
        const __m128i v1 = _mm_set1_epi8(char(c1));
        const __m128i v2 = _mm_set1_epi8(char(c2));
        // The first byte in the 16 from q that is either, or null.
        const auto either_in = [&](const uint8_t* q) -> const uint8_t* {
            const uint32_t mask = EitherMask16(q, v1, v2);
            return mask ? q + __builtin_ctz(mask) : nullptr;
        };
        for (; end - p >= 16; p += 16) {
            if (const uint8_t* q = either_in(p)) return q;
        }
        // Those before p in the last block are known to be neither.
        return p == end ? nullptr : either_in(end - 16);
    }
#endif
    for (; p < end; ++p) {
        if (*p == c1 || *p == c2) return p;
    }
    return nullptr;
}

}  // namespace common
