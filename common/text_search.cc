#include "common/text_search.h"

#include "common/chars.h"
#include "common/suballoc.h"

constinit TextSearchTables TextSearch;

namespace {
constexpr int kInsufficientMemory = -8;  // "Insufficient memory"
}

int TextSearchTables::Prepare(const char* pattern, int32_t length, int32_t direction,
                              bool ignoreCase, bool dbcsActive) {
    (void)dbcsActive;  // double-byte mode needs it; that mode is never entered here
    direction_ = direction < 0 ? -1 : 1;
    ignoreCase_ = ignoreCase ? 1 : 0;
    doubleByteMode_ = 0;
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
            return kInsufficientMemory;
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
    prepared_ = 1;
    return 0;
}

uint8_t TextSearchTables::TextByte(char c) const {
    return ignoreCase_ ? UpperByte(uint8_t(c)) : uint8_t(c);
}

bool TextSearchTables::MatchesAt(const char* window, const char* pattern, int32_t n) const {
    if (direction_ > 0) {
        for (int32_t i = 0; i < n; ++i)
            if (TextByte(window[i]) != uint8_t(pattern[i])) return false;
    } else {
        for (int32_t i = n - 1; i >= 0; --i)
            if (TextByte(window[i]) != uint8_t(pattern[i])) return false;
    }
    return true;
}

int32_t TextSearchTables::ScanForward(int32_t start, const char* pattern, int32_t n,
                                      const char* text, int32_t textLength) const {
    if (n <= 0 || !prepared_ || n != length_) return 0;
    const int64_t q = n - 1;
    int64_t b = start - 1 < 0 ? 0 : int64_t(start) - 1;
    while (b + q < textLength) {
        const int64_t examined = b + q;
        int32_t k = last_[TextByte(text[examined])];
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

int32_t TextSearchTables::ScanBackward(int32_t start, const char* pattern, int32_t n,
                                       const char* text, int32_t textLength) const {
    if (n <= 0 || !prepared_ || n != length_ || start <= 0) return 0;
    const int64_t windowEnd =
        int64_t(start) + n - 1 < textLength ? int64_t(start) + n - 1 : int64_t(textLength);
    int64_t b = windowEnd - n;  // 0-based window start
    while (b >= 0) {
        const int64_t examined = b;
        int32_t k = last_[TextByte(text[examined])];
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

int32_t ScanTextForward(int32_t start, const char* pattern, int32_t patternLength, const char* text,
                        int32_t textLength, bool dbcsActive) {
    (void)dbcsActive;
    return TextSearch.ScanForward(start, pattern, patternLength, text, textLength);
}

int32_t ScanText(int32_t start, const char* pattern, int32_t patternLength, const char* text,
                 int32_t textLength, bool dbcsActive) {
    (void)dbcsActive;
    return TextSearch.ScanBackward(start, pattern, patternLength, text, textLength);
}
