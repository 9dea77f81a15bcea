/*
 * Packs a string into 32-bit words, multiplies them by an odd key and writes each as five
 * printable digits; unscrambling multiplies by the key's inverse modulo 2^32. Word 0 carries the
 * key itself, byte-reversed and not multiplied. In the data words after it, the low byte holds
 * bookkeeping (key copy, length, checksum) and the upper three bytes hold text or filler.
 * ScrambleString supplies a fresh key and filler to ScrambleWithKey, whose output depends on its
 * arguments alone.
 */
#include "ext/sock/string_scrambler.h"

#include <random>
#include <vector>

#include "common/file_info.h"
#include "common/file_time.h"

using namespace ::common;
using namespace ::platform;

namespace nxsock {
namespace {

constexpr size_t kGroupLength = 5;
// Index of the word whose low byte holds the length; with the checksum word at 6, kMinDataWords
// must be at least 6.
constexpr size_t kLengthWord = 5;
constexpr size_t kChecksumWord = 6;

size_t myceil(size_t numerator, size_t denominator) {
    return (numerator + denominator - 1) / denominator;
}

uint32_t encrypt(uint32_t word, uint32_t key) {
    return word * key;  // modulo 2^32 by unsigned arithmetic
}

uint32_t decrypt(uint32_t word, uint32_t inverse_key) {
    return word * inverse_key;
}

// Digits are filled from the last to the first, so the most significant comes first. Five digits
// hold any 32-bit word only with a radix of at least 85 (85^5 = 4437053125, just above 2^32).
void encode(uint32_t word, std::string* out) {
    char digits[kGroupLength];
    for (size_t i = kGroupLength; i-- > 0;) {
        digits[i] = static_cast<char>(kScrambleFirstDigit + word % kScrambleRadix);
        word /= kScrambleRadix;
    }
    out->append(digits, kGroupLength);
}

// False for a character outside the digit range or a value beyond 32 bits.
bool decode(std::string_view group, uint32_t* word) {
    // Summed in 64 bits so that a five-digit group above UINT32_MAX is seen and refused instead of
    // wrapping.
    uint64_t value = 0;
    for (char c : group) {
        const int digit = static_cast<unsigned char>(c) - kScrambleFirstDigit;
        if (digit < 0 || digit >= static_cast<int>(kScrambleRadix)) return false;
        value = value * kScrambleRadix + static_cast<uint64_t>(digit);
    }
    if (value > UINT32_MAX) return false;
    *word = static_cast<uint32_t>(value);
    return true;
}

uint32_t Byte(uint32_t word, int index) {
    return (word >> (8 * index)) & 0xFF;
}

uint32_t WithByte(uint32_t word, int index, uint32_t value) {
    const uint32_t mask = 0xFFu << (8 * index);
    return (word & ~mask) | ((value & 0xFF) << (8 * index));
}

uint32_t KeyOfThisMoment() {
    SystemTime now{};
    get_system_time(&now);
    return genkey(static_cast<uint32_t>(mygetpid()), now.minute, now.milliseconds);
}

}  // namespace

size_t DataWordCount(size_t length) {
    const size_t n = myceil(length, 3);
    return n < kMinDataWords ? kMinDataWords : n;
}

// Reverses the byte order, 0x11223344 becoming 0x44332211; applying it twice restores the word, so
// both directions use it.
uint32_t memrev4(uint32_t word) {
    return (word >> 24) | ((word >> 8) & 0xFF00) | ((word << 8) & 0xFF0000) | (word << 24);
}

uint32_t genkey(uint32_t process_id, uint32_t minute, uint32_t milliseconds) {
    uint32_t mix = (process_id * 0x9E3779B1u) ^ ((milliseconds << 16) | (milliseconds >> 16)) ^
                   (minute * 0x85EBCA6Bu);
    mix ^= mix >> 15;
    mix ^= mix << 7;
    if (mix == 0) mix = (process_id << 5) * 0x2545F491u;
    // The key must be odd to have an inverse modulo 2^32; an even mix, zero included, becomes odd
    // here.
    if ((mix & 1) == 0) mix -= 1;
    return mix;
}

uint32_t inverse(uint32_t key) {
    if ((key & 1) == 0) return 0;
    // key = 1 - x with x even: 1 / (1 - x) = 1 + x + x^2 + ..., and x^k is 0 from k = 32 on.
    const uint32_t x = 1 - key;
    // Ends after at most 32 rounds. For key 3, x is -2 and the sum 1 - 2 + 4 - ... wraps to
    // 0xAAAAAAAB; times 3 that is 1 modulo 2^32.
    uint32_t sum = 0;
    for (uint32_t power = 1; power != 0; power *= x) sum += power;
    return sum;
}

std::string ScrambleWithKey(std::string_view plain, uint32_t key,
                            std::span<const uint32_t> filler) {
    const size_t n = DataWordCount(plain.size());
    std::vector<uint32_t> words(n + 1);
    // Clearing the filler's low byte leaves room for the bookkeeping; upper bytes that no text
    // overwrites keep their filler.
    for (size_t i = 0; i <= n; ++i) words[i] = i < filler.size() ? filler[i] & ~0xFFu : 0;
    words[0] = memrev4(key);
    // Words 1 to 4 each take one byte of word 0, the copy UnscrambleString compares after
    // decrypting.
    for (int b = 0; b < 4; ++b) words[1 + b] = WithByte(words[1 + b], 0, Byte(words[0], b));
    uint32_t sum = 0;
    for (char c : plain) sum += static_cast<unsigned char>(c);
    // One byte holds the length, so a text above 255 bytes would lose its true length.
    words[kLengthWord] = WithByte(words[kLengthWord], 0, static_cast<uint32_t>(plain.size()));
    words[kChecksumWord] = WithByte(words[kChecksumWord], 0, sum);
    for (size_t j = 0; j < plain.size(); ++j) {
        uint32_t& word = words[1 + j / 3];
        // Three characters go to a word, above its low byte: character 4 lands in word 2, byte 2.
        word = WithByte(word, 1 + static_cast<int>(j % 3), static_cast<unsigned char>(plain[j]));
    }
    std::string text;
    text.reserve((n + 1) * kGroupLength);
    encode(words[0], &text);
    for (size_t i = 1; i <= n; ++i) encode(encrypt(words[i], key), &text);
    return text;
}

int ScrambleString(std::string_view plain, std::string* out) {
    if (plain.size() > kMaxScrambledLength) return 1;
    std::random_device seed;
    std::mt19937 draws(seed());
    std::vector<uint32_t> filler(DataWordCount(plain.size()) + 1);
    for (uint32_t& word : filler) {
        const uint32_t high = draws() >> 16;
        const uint32_t low = draws() >> 16;
        word = (high << 16) | low;
    }
    *out = ScrambleWithKey(plain, KeyOfThisMoment(), filler);
    return 0;
}

int UnscrambleString(std::string_view text, std::string* out) {
    if (text.size() < (kMinDataWords + 1) * kGroupLength || text.size() % kGroupLength != 0)
        return 1;
    const size_t count = text.size() / kGroupLength;
    std::vector<uint32_t> words(count);
    for (size_t i = 0; i < count; ++i)
        if (!decode(text.substr(i * kGroupLength, kGroupLength), &words[i])) return 1;
    // Every key this format makes is odd; an even one has no inverse and marks a made-up text.
    const uint32_t key = memrev4(words[0]);
    // Must precede the call to inverse, which answers 0 for an even key.
    if ((key & 1) == 0) return 1;
    const uint32_t inverse_key = inverse(key);
    for (size_t i = 1; i < count; ++i) words[i] = decrypt(words[i], inverse_key);
    uint32_t copy = 0;
    for (int b = 0; b < 4; ++b) copy |= Byte(words[1 + b], 0) << (8 * b);
    // A mismatch means the key word or one of the four copies was altered, or the text was never
    // scrambled.
    if (copy != words[0]) return 1;
    const size_t length = Byte(words[kLengthWord], 0);
    const size_t groups = myceil(length, 3);
    const size_t data_words = count - 1;
    // Short texts must have exactly the minimum word count, and longer ones enough words for their
    // length, which keeps the reads below inside the vector.
    if ((groups <= kMinDataWords && data_words != kMinDataWords) || data_words < groups) return 1;
    std::string plain;
    plain.reserve(length);
    for (size_t j = 0; j < length; ++j)
        plain.push_back(static_cast<char>(Byte(words[1 + j / 3], 1 + static_cast<int>(j % 3))));
    *out = std::move(plain);
    return 0;
}

}  // namespace nxsock
