// Looking at a short piece of text (1 to 16 bytes: most tokens and blank runs) a word at a time:
// whether it holds a given byte, without a loop whose end the processor has to guess.
#pragma once

#include <cstdint>
#include <cstring>

namespace beautify {

// Pieces up to this length are looked at as words.
constexpr int64_t kWordPieceBytes = 16;

inline uint64_t LoadWord(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

inline uint32_t LoadHalfWord(const char* at) {
    uint32_t half;
    std::memcpy(&half, at, sizeof half);
    return half;
}

// The bytes of a piece as two words, read only inside the piece: a nonzero byte value is in
// one of the words exactly when it is in the piece. Pieces of 8 or more give two words that
// overlap, of 4 to 7 two half-words that overlap, shorter ones their first, middle and last
// byte over zeros.
struct PieceBytes {
    uint64_t first;
    uint64_t second;
};

// For 1 <= length <= kWordPieceBytes.
inline PieceBytes PieceWords(const char* text, int64_t length) {
    if (length >= 8) return {LoadWord(text), LoadWord(text + length - 8)};
    if (length >= 4) {
        const uint64_t halves =
            LoadHalfWord(text) | uint64_t(LoadHalfWord(text + length - 4)) << 32;
        return {halves, halves};
    }
    const uint64_t bytes = uint64_t(uint8_t(text[0])) | uint64_t(uint8_t(text[length / 2])) << 8 |
                           uint64_t(uint8_t(text[length - 1])) << 16;
    return {bytes, bytes};
}

// Nonzero when a word holds the byte `c`: the classic test for a zero byte, on the word with c
// cleared out; exact as to whether there is one (a false bit only ever sits above a true one).
inline uint64_t ZeroByteBits(uint64_t word, uint8_t c) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHighs = 0x8080808080808080;
    const uint64_t x = word ^ (kOnes * c);
    return (x - kOnes) & ~x & kHighs;
}

// Whether the piece holds the byte `c`, for a nonzero c.
inline bool PieceHolds(const PieceBytes& bytes, uint8_t c) {
    return (ZeroByteBits(bytes.first, c) | ZeroByteBits(bytes.second, c)) != 0;
}

}  // namespace beautify
