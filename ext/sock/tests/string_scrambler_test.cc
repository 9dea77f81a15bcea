// The scrambled-text format checked against a small model that reads and writes its words
// directly, round trips over random strings, and texts that must be turned away.
#include "ext/sock/string_scrambler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace nxsock {
namespace {

// The model: the text's words, each five base-85 digits from '#'.
std::vector<uint64_t> ModelWords(const std::string& text) {
    // The sums are 64 bits wide because five digits reach 85^5 - 1 = 4437053124, past the 32-bit
    // limit of 4294967295. A last group of fewer than five characters is left out.
    std::vector<uint64_t> words;
    for (size_t at = 0; at + 5 <= text.size(); at += 5) {
        uint64_t value = 0;
        for (size_t i = 0; i < 5; ++i) value = value * 85 + static_cast<uint64_t>(text[at + i] - '#');
        words.push_back(value);
    }
    return words;
}

std::string ModelText(const std::vector<uint32_t>& words) {
    std::string text;
    for (uint32_t word : words) {
        std::string group(5, '#');
        // Digits come out lowest first, so the group is filled from its last character: 86 = 1 *
        // 85 + 1 gives "###$$".
        for (size_t i = 5; i-- > 0; word /= 85) group[i] = static_cast<char>('#' + word % 85);
        text += group;
    }
    return text;
}

// A text with key `key` whose plain data words are `data` (multiplied here by the key).
std::string ModelScramble(uint32_t key, std::vector<uint32_t> data) {
    // The key goes in front with its bytes reversed and not multiplied, since a reader needs it
    // before it can undo the product in the other words.
    std::vector<uint32_t> words{memrev4(key)};
    for (uint32_t word : data) words.push_back(word * key);
    return ModelText(words);
}

// Plain data words carrying `length` and the key copy, the characters left zero.
std::vector<uint32_t> PlainData(uint32_t key, size_t words, uint32_t length) {
    // `words` must be at least 5, as words 0 to 4 are written. The character sum in word 5 can
    // stay zero because the characters are all zero.
    std::vector<uint32_t> data(words, 0);
    const uint32_t stored = memrev4(key);
    for (int b = 0; b < 4; ++b) data[b] = (stored >> (8 * b)) & 0xFF;
    data[4] = length;
    return data;
}

TEST(StringScrambler, WordsFollowTheLayout) {
    const uint32_t key = 0x12345679;
    const std::vector<uint32_t> filler(9, 0xA5A5A5A5);
    const std::string text = ScrambleWithKey("Hello", key, filler);
    ASSERT_EQ(text.size(), 45u);
    const std::vector<uint64_t> words = ModelWords(text);
    EXPECT_EQ(words[0], 0x79563412u);
    const uint32_t inverse_key = inverse(key);
    std::vector<uint32_t> plain;
    // Products wrap at 32 bits, so multiplying by the inverse cancels the key and leaves the plain
    // word: up to three characters in the upper bytes, one byte of bookkeeping in the lowest.
    for (size_t i = 1; i < words.size(); ++i) plain.push_back(static_cast<uint32_t>(words[i]) * inverse_key);
    EXPECT_EQ(plain[0], 0x6C654812u);  // 'l' 'e' 'H', byte 0 of word 0
    EXPECT_EQ(plain[1], 0xA56F6C34u);  // filler, 'o' 'l', byte 1 of word 0
    EXPECT_EQ(plain[2], 0xA5A5A556u);
    EXPECT_EQ(plain[3], 0xA5A5A579u);
    EXPECT_EQ(plain[4], 0xA5A5A505u);  // the length
    EXPECT_EQ(plain[5], 0xA5A5A5F4u);  // (72 + 101 + 108 + 108 + 111) & 0xFF
    EXPECT_EQ(plain[6], 0xA5A5A500u);
    EXPECT_EQ(plain[7], 0xA5A5A500u);
    // The same key and filler always give this text, which reads back to the string.
    EXPECT_EQ(text, ModelScramble(key, plain));
    EXPECT_EQ(text, "Iwec90F8`S8Dfs*R$n?^'uA[`edAOgeE:MJHNa:NHNa:N");
    std::string back;
    EXPECT_EQ(UnscrambleString("Iwec90F8`S8Dfs*R$n?^'uA[`edAOgeE:MJHNa:NHNa:N", &back), 0);
    EXPECT_EQ(back, "Hello");
}

TEST(StringScrambler, TextLengthFollowsTheStringLength) {
    // One word for the key, then one for every three characters but at least eight, at five
    // characters a word: 24 need 8 and give 9 * 5 = 45, 25 need 9 and give 50, 255 need 85 and
    // give 430.
    const std::pair<size_t, size_t> lengths[] = {{0, 45}, {1, 45}, {24, 45}, {25, 50},
                                                 {27, 50}, {28, 55}, {255, 430}};
    for (const auto& [plain, scrambled] : lengths) {
        std::string text;
        ASSERT_EQ(ScrambleString(std::string(plain, 'q'), &text), 0);
        EXPECT_EQ(text.size(), scrambled) << plain;
        // Starting from "x" shows that an empty result really replaces what the output held.
        std::string back = "x";
        EXPECT_EQ(UnscrambleString(text, &back), 0);
        EXPECT_EQ(back, std::string(plain, 'q'));
    }
    // The length is kept in one byte, so 255 is the longest string that fits.
    std::string untouched = "keep";
    EXPECT_EQ(ScrambleString(std::string(256, 'q'), &untouched), 1);
    EXPECT_EQ(untouched, "keep");
}

TEST(StringScrambler, RandomStringsComeBackWhateverTheKeyAndFiller) {
    std::mt19937 random(20261215);
    // Zero bytes are not drawn, so strings with embedded nulls are not covered here.
    std::uniform_int_distribution<int> length(0, 255), byte(1, 255);
    std::uniform_int_distribution<uint32_t> word;
    for (int round = 0; round < 2000; ++round) {
        std::string plain(static_cast<size_t>(length(random)), ' ');
        for (char& c : plain) c = static_cast<char>(byte(random));
        std::vector<uint32_t> filler(DataWordCount(plain.size()) + 1);
        for (uint32_t& w : filler) w = word(random);
        // The key is forced odd because an even one has no inverse modulo 2^32.
        const std::string text = ScrambleWithKey(plain, word(random) | 1, filler);
        std::string back;
        ASSERT_EQ(UnscrambleString(text, &back), 0) << round;
        ASSERT_EQ(back, plain) << round;
    }
    std::string first, second, back;
    ASSERT_EQ(ScrambleString("same words", &first), 0);
    ASSERT_EQ(ScrambleString("same words", &second), 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(UnscrambleString(second, &back), 0);
    EXPECT_EQ(back, "same words");
}

TEST(StringScrambler, TextsThatAreNotScrambledAreTurnedAway) {
    std::string good;
    ASSERT_EQ(ScrambleString("secret-free text", &good), 0);
    const uint32_t key = 0x0BADF00D | 1;
    std::string tampered_key_copy = good;
    // Character 7 lies in the second group, the word whose low byte holds the first byte of the
    // key copy. The change moves that word by d * 85^2 with d from 1 to 84; 7225 and the inverse
    // key are odd, so that low byte must come out different.
    tampered_key_copy[7] = tampered_key_copy[7] == '#' ? '$' : '#';
    std::vector<uint32_t> nine_short = PlainData(key, 9, 3);     // 3 characters want 8 words
    std::vector<uint32_t> too_few = PlainData(key, 9, 30);       // 30 characters want 10 words
    // Same length as too_few but with the word count it needs, so only the count can explain the
    // other's refusal.
    std::vector<uint32_t> fine = PlainData(key, 10, 30);
    const std::pair<std::string, int> cases[] = {
        {good.substr(0, 44), 1},
        {good + "#", 1},
        {std::string(45, ' '), 1},                      // below the digit range
        {std::string(45, 'w'), 1},                      // groups beyond 32 bits
        {std::string(45, '#'), 1},                      // key 0: even
        {tampered_key_copy, 1},
        {ModelScramble(key, nine_short), 1},
        {ModelScramble(key, too_few), 1},
        {ModelScramble(key, fine), 0},
        {ModelScramble(key, PlainData(key, 8, 0)), 0},
    };
    for (const auto& [text, result] : cases) {
        std::string out = "untouched";
        EXPECT_EQ(UnscrambleString(text, &out), result) << text;
        if (result != 0) EXPECT_EQ(out, "untouched");
    }
}

TEST(StringScrambler, KeysAreOddAndInvertible) {
    const uint32_t keys[] = {1, 3, 0xFFFFFFFF, 0x12345679, 0x80000001};
    // For example 3 * 0xAAAAAAAB wraps to 1, and 0xFFFFFFFF is its own inverse.
    for (uint32_t key : keys) EXPECT_EQ(key * inverse(key), 1u) << key;
    // An even number times anything stays even and cannot be 1, so 0 stands for "no inverse".
    EXPECT_EQ(inverse(0), 0u);
    EXPECT_EQ(inverse(0x12345678), 0u);
    for (uint32_t pid : {0u, 1u, 4242u})
        for (uint32_t minute : {0u, 59u})
            for (uint32_t ms : {0u, 59990u}) EXPECT_EQ(genkey(pid, minute, ms) & 1, 1u);
}

}  // namespace
}  // namespace nxsock
