#include "common/text_search.h"

#include <cstring>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/regex/regex_byte_scan.h"
#include "common/suballoc.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace common {

constinit TextSearchTables TextSearch;

namespace {

// After this many failed candidates, a scan whose candidates come more often than one per
// kDenseSpan bytes goes on with the Horspool loop.
constexpr int64_t kDenseAfter = 32;
constexpr int64_t kDenseSpan = 16;

// How often a byte turns up in ordinary text and program source, on a rough scale: the
// anchor is the pattern byte whose text bytes score lowest. Only speed depends on it.
int Commonness(uint8_t c) {
    static constexpr char kLettersByUse[] = "etaoinsrhldcumfpgwybvkxjqz";
    if (c == ' ') return 60;
    if (c >= 'a' && c <= 'z') return 8 + 26 - int(std::strchr(kLettersByUse, c) - kLettersByUse);
    if (c >= 'A' && c <= 'Z')
        return 2 + (26 - int(std::strchr(kLettersByUse, c + 32) - kLettersByUse)) / 4;
    if (c >= '0' && c <= '9') return 8;
    if (c == '\n' || c == '\r' || c == '\t') return 12;
    if (c != 0 && std::strchr("(),.;:=_-\"'/*{}", c)) return 6;
    if (c > ' ' && c < 127) return 3;
    return 1;
}

}  // namespace

const uint8_t* FindEither(const uint8_t* p, const uint8_t* end, uint8_t c1, uint8_t c2) {
#if defined(__SSE2__)
    if (end - p >= 16) {
        const __m128i v1 = _mm_set1_epi8(char(c1));
        const __m128i v2 = _mm_set1_epi8(char(c2));
        for (; end - p >= 32; p += 32) {
            const uint32_t m = EitherMask16(p, v1, v2) | EitherMask16(p + 16, v1, v2) << 16;
            if (m) return p + __builtin_ctz(m);
        }
        if (end - p >= 16) {
            const uint32_t m = EitherMask16(p, v1, v2);
            if (m) return p + __builtin_ctz(m);
            p += 16;
        }
        // The last bytes in one block that ends at the end: those before p in it are known to
        // be neither, so what it finds lies at p or after.
        if (p == end) return nullptr;
        const uint32_t m = EitherMask16(end - 16, v1, v2);
        return m ? end - 16 + __builtin_ctz(m) : nullptr;
    }
#endif
    for (; p < end; ++p)
        if (*p == c1 || *p == c2) return p;
    return nullptr;
}

const uint8_t* FindEitherBackward(const uint8_t* begin, const uint8_t* end, uint8_t c1,
                                  uint8_t c2) {
#if defined(__SSE2__)
    if (end - begin >= 16) {
        const __m128i v1 = _mm_set1_epi8(char(c1));
        const __m128i v2 = _mm_set1_epi8(char(c2));
        for (; end - begin >= 32; end -= 32) {
            const uint32_t low = EitherMask16(end - 32, v1, v2);
            const uint32_t m = low | EitherMask16(end - 16, v1, v2) << 16;
            if (m) return end - 32 + (31 - __builtin_clz(m));
        }
        if (end - begin >= 16) {
            const uint32_t m = EitherMask16(end - 16, v1, v2);
            if (m) return end - 16 + (31 - __builtin_clz(m));
            end -= 16;
        }
        // The first bytes in one block that begins at the beginning: those from end on in it
        // are known to be neither, so what it finds lies before end.
        if (end == begin) return nullptr;
        const uint32_t m = EitherMask16(begin, v1, v2);
        return m ? begin + (31 - __builtin_clz(m)) : nullptr;
    }
#endif
    while (end > begin) {
        --end;
        if (*end == c1 || *end == c2) return end;
    }
    return nullptr;
}

int TextSearchTables::Prepare(const char* pattern, int32_t length, int32_t direction,
                              bool ignoreCase, bool dbcsActive) {
    (void)dbcsActive;  // double-byte mode needs it; that mode is never entered here
    direction_ = direction < 0 ? -1 : 1;
    ignoreCase_ = ignoreCase ? 1 : 0;
    length_ = length;
    if (length <= 0) {
        prepared_ = 1;
        return 0;
    }
    for (int32_t& entry : last_) entry = -1;
    const size_t needed = size_t(length) * sizeof(int32_t);
    if (!skip_ || PoolUsableSize(skip_) < needed) {
        void* grown = PoolRealloc(skip_, int64_t(needed));
        if (!grown) {
            prepared_ = 0;
            return kErrInsufficientMemory;
        }
        skip_ = static_cast<int32_t*>(grown);
    }
    for (int32_t step = 0; step < length; ++step) {
        const int32_t i = direction_ > 0 ? step : length - 1 - step;
        const uint8_t c = uint8_t(pattern[i]);
        const int32_t p = last_[c];
        if (direction_ > 0)
            skip_[i] = p < 0 ? i + 1 : i - p;
        else
            skip_[i] = p < 0 ? length - i : p - i;
        last_[c] = i;
    }
    ChooseAnchor(reinterpret_cast<const uint8_t*>(pattern));
    prepared_ = 1;
    return 0;
}

// Picks the pattern index whose possible text bytes are least common. A pattern byte that no
// text byte can match (a lower-case letter when case is ignored) wins outright: the scans then
// find nothing without reading the text.
void TextSearchTables::ChooseAnchor(const uint8_t* pattern) {
    int best = 1 << 30;
    for (int32_t i = length_ - 1; i >= 0; --i) {
        uint8_t bytes[2] = {};
        int32_t count = 0;
        int score = 0;
        if (!ignoreCase_) {
            bytes[count++] = pattern[i];
        } else {
            // Every text byte that upper-cases to the pattern byte: itself unless it is a
            // lower-case letter, and the lower-case form of an upper-case letter.
            if (UpperByte(pattern[i]) == pattern[i]) bytes[count++] = pattern[i];
            if (LowerByte(pattern[i]) != pattern[i]) bytes[count++] = LowerByte(pattern[i]);
        }
        for (int32_t j = 0; j < count; ++j) score += Commonness(bytes[j]);
        if (count == 0) score = -1;
        if (score < best) {
            best = score;
            anchor_ = i;
            anchorCount_ = count;
            anchorBytes_[0] = bytes[0];
            anchorBytes_[1] = bytes[1];
        }
    }
}

uint8_t TextSearchTables::TextByte(uint8_t c) const {
    return ignoreCase_ ? UpperByte(c) : c;
}

bool TextSearchTables::MatchesAt(const char* window, const char* pattern, int32_t n) const {
    if (!ignoreCase_) return std::memcmp(window, pattern, size_t(n)) == 0;
    for (int32_t i = 0; i < n; ++i)
        if (UpperByte(uint8_t(window[i])) != uint8_t(pattern[i])) return false;
    return true;
}

// The first text byte in [from, end) that can stand under the anchor, or null.
const uint8_t* TextSearchTables::FindAnchor(const uint8_t* from, const uint8_t* end) const {
    if (from >= end || anchorCount_ == 0) return nullptr;
    if (anchorCount_ == 1)
        return static_cast<const uint8_t*>(std::memchr(from, anchorBytes_[0], size_t(end - from)));
    return FindEither(from, end, anchorBytes_[0], anchorBytes_[1]);
}

// The last text byte in [begin, end) that can stand under the anchor, or null.
const uint8_t* TextSearchTables::FindAnchorBackward(const uint8_t* begin,
                                                    const uint8_t* end) const {
    if (begin >= end || anchorCount_ == 0) return nullptr;
    if (anchorCount_ == 1)
        return static_cast<const uint8_t*>(memrchr(begin, anchorBytes_[0], size_t(end - begin)));
    return FindEitherBackward(begin, end, anchorBytes_[0], anchorBytes_[1]);
}

int32_t TextSearchTables::ScanForward(int32_t start, const char* pattern, int32_t n,
                                      const char* text, int32_t textLength) const {
    if (n <= 0 || !prepared_ || n != length_) return 0;
    const int64_t first = start - 1 < 0 ? 0 : int64_t(start) - 1;  // 0-based window start
    if (first + n > textLength) return 0;
    // Anchor positions of the windows that fit: from first + anchor to the last window's.
    const uint8_t* t = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* from = t + first + anchor_;
    const uint8_t* end = t + (int64_t(textLength) - n + anchor_ + 1);
    int64_t misses = 0;
    while (const uint8_t* hit = FindAnchor(from, end)) {
        const int64_t b = hit - t - anchor_;
        if (MatchesAt(text + b, pattern, n)) return int32_t(b + 1);
        from = hit + 1;
        if (++misses > kDenseAfter && misses * kDenseSpan > b - first)
            return HorspoolForward(b + 1, pattern, n, text, textLength);
    }
    return 0;
}

int32_t TextSearchTables::ScanBackward(int32_t start, const char* pattern, int32_t n,
                                       const char* text, int32_t textLength) const {
    if (n <= 0 || !prepared_ || n != length_ || start <= 0) return 0;
    const int64_t windowEnd =
        int64_t(start) + n - 1 < textLength ? int64_t(start) + n - 1 : int64_t(textLength);
    const int64_t first = windowEnd - n;  // 0-based start of the first window tried
    if (first < 0) return 0;
    const uint8_t* t = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* begin = t + anchor_;
    const uint8_t* end = t + first + anchor_ + 1;
    int64_t misses = 0;
    while (const uint8_t* hit = FindAnchorBackward(begin, end)) {
        const int64_t b = hit - t - anchor_;
        if (MatchesAt(text + b, pattern, n)) return int32_t(b + 1);
        end = hit;
        if (++misses > kDenseAfter && misses * kDenseSpan > first - b)
            return HorspoolBackward(b - 1, pattern, n, text);
    }
    return 0;
}

// The Horspool loop forward from the 0-based window start b.
int32_t TextSearchTables::HorspoolForward(int64_t b, const char* pattern, int32_t n,
                                          const char* text, int32_t textLength) const {
    const int64_t q = n - 1;
    while (b + q < textLength) {
        const int64_t examined = b + q;
        int32_t k = last_[TextByte(uint8_t(text[examined]))];
        if (k < 0) {
            b += n;
            continue;
        }
        // Try every alignment that puts an occurrence of the examined byte over it, from
        // the rightmost occurrence leftwards; the last one leaves the window past it.
        b = examined - k;
        do {
            if (b + q >= textLength) return 0;
            if (MatchesAt(text + b, pattern, n)) return int32_t(b + 1);
            const int32_t d = skip_[k];
            k -= d;
            b += d;
        } while (k >= 0);
    }
    return 0;
}

// The Horspool loop backward from the 0-based window start b (the window fits the text's end).
int32_t TextSearchTables::HorspoolBackward(int64_t b, const char* pattern, int32_t n,
                                           const char* text) const {
    while (b >= 0) {
        const int64_t examined = b;
        int32_t k = last_[TextByte(uint8_t(text[examined]))];
        if (k < 0) {
            b -= n;
            continue;
        }
        // Mirror image of the forward scan: the leftmost occurrence first, then rightwards.
        b = examined - k;
        do {
            if (b < 0) return 0;
            if (MatchesAt(text + b, pattern, n)) return int32_t(b + 1);
            const int32_t d = skip_[k];
            k += d;
            b -= d;
        } while (k <= n - 1);
    }
    return 0;
}

void TextSearchTables::Release() {
    PoolFree(skip_);
    skip_ = nullptr;
    prepared_ = 0;
}

int PrepareTextSearch(const char* pattern, int32_t length, int32_t direction, bool ignoreCase,
                      bool dbcsActive) {
    return TextSearch.Prepare(pattern, length, direction, ignoreCase, dbcsActive);
}

}  // namespace common
