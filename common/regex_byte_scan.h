// Byte scans the matcher runs over text straight in memory, sixteen bytes at a time where the
// machine allows. Inline: they run for every attempt, mostly over a few bytes.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first byte in [p, end) that is neither c1 nor c2, or `end` when there is none.
inline const uint8_t* SkipEither(const uint8_t* p, const uint8_t* end, uint8_t c1, uint8_t c2) {
    // Short stretches are common (a word, a short run): the first bytes go one at a time.
    for (const uint8_t* first = end - p > 4 ? p + 4 : end; p < first; ++p) {
        if (*p != c1 && *p != c2) return p;
    }
#if defined(__SSE2__)
    const __m128i v1 = _mm_set1_epi8(char(c1));
    const __m128i v2 = _mm_set1_epi8(char(c2));
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i either = _mm_or_si128(_mm_cmpeq_epi8(x, v1), _mm_cmpeq_epi8(x, v2));
        const uint32_t neither = uint32_t(_mm_movemask_epi8(either)) ^ 0xFFFFu;
        if (neither) return p + __builtin_ctz(neither);
    }
#endif
    while (p < end && (*p == c1 || *p == c2)) ++p;
    return p;
}
