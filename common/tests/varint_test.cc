/*
 * Checks the variable-length integer written ahead of a run of bytes: fixed encodings, random
 * values written and read back, and input that is too long or breaks off. Header passes no bytes
 * to WriteVarint, so that the number alone is written.
 */
#include "common/varint.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace common {

namespace {

std::vector<uint8_t> Header(int32_t value) {
    uint8_t out[kMaxVarintSize];
    const int32_t n = WriteVarint(out, nullptr, value);
    return {out, out + n};
}

TEST(Varint, KnownEncodings) {
    EXPECT_EQ(Header(0), (std::vector<uint8_t>{0x00}));
    EXPECT_EQ(Header(127), (std::vector<uint8_t>{0x7F}));
    EXPECT_EQ(Header(128), (std::vector<uint8_t>{0x80, 0x01}));
    // 300 is 2 * 128 + 44: the low group goes first as 0x2C with the continuation bit 0x80 set,
    // then 2.
    EXPECT_EQ(Header(300), (std::vector<uint8_t>{0xAC, 0x02}));
    EXPECT_EQ(Header(INT32_MAX), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x07}));
    // A negative value is written as its 32 unsigned bits, which take five groups of seven.
    EXPECT_EQ(Header(-1).size(), 5u);
}

TEST(Varint, WritesTheBytesAfterTheHeader) {
    uint8_t out[kMaxVarintSize + 3];
    EXPECT_EQ(WriteVarint(out, "abc", 3), 4);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), 3), "abc");
}

TEST(Varint, RandomValuesRoundTrip) {
    std::mt19937 rng(20261214);
    for (int i = 0; i < 5000; ++i) {
        // Spread the values over every header size.
        const uint32_t v = uint32_t(rng()) >> (rng() % 32);
        const std::vector<uint8_t> h = Header(int32_t(v));
        const VarintValue r = ReadVarint(h.data(), h.data() + h.size());
        ASSERT_EQ(r.value, v);
        ASSERT_EQ(r.next, h.data() + h.size());
    }
}

TEST(Varint, ReaderIgnoresGroupsPastBit31AndStopsAtTheEnd) {
    const uint8_t longForm[] = {0x81, 0x80, 0x80, 0x80, 0xF0, 0x7F, 0x55};
    VarintValue r = ReadVarint(longForm, longForm + sizeof longForm);
    // Only the lowest bit of the first group counts: the fifth group's set bits begin at bit 32.
    // The sixth byte is dropped from the value but still consumed, so next points at 0x55.
    EXPECT_EQ(r.value, 1u);
    EXPECT_EQ(r.next, longForm + 6);
    const uint8_t unfinished[] = {0x80, 0x80};
    r = ReadVarint(unfinished, unfinished + sizeof unfinished);
    EXPECT_EQ(r.next, nullptr);
    EXPECT_EQ(ReadVarint(unfinished, unfinished).next, nullptr);
}

}  // namespace

}  // namespace common
