// Run-length packing: item layout, length bytes, and a decoder bounded by its destination.
#include "engine/macro/modules/run_length.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/macro/modules/event_table.h"

namespace engine {

namespace {

std::vector<uint8_t> Pack(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out(size_t(RleEncode(nullptr, in.data(), int64_t(in.size()))));
    EXPECT_EQ(RleEncode(out.data(), in.data(), int64_t(in.size())), int64_t(out.size()));
    return out;
}

TEST(RunLength, ItemsOfAabbbc) {
    const std::vector<uint8_t> in = {'a', 'a', 'b', 'b', 'b', 'c'};
    // literal of 2, run of 3, literal of 1
    EXPECT_EQ(Pack(in), (std::vector<uint8_t>{2, 'a', 'a', 0x40 | 3, 'b', 1, 'c'}));
    EXPECT_EQ(Pack({'a', 'a'}), (std::vector<uint8_t>{2, 'a', 'a'}));
    EXPECT_TRUE(Pack({}).empty());
}

TEST(RunLength, LengthBytes) {
    struct Case {
        size_t length;
        size_t packed;  // a run: length bytes plus the byte
    } cases[] = {{63, 2}, {64, 3}, {8191, 3}, {8192, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(Pack(std::vector<uint8_t>(c.length, 7)).size(), c.packed) << c.length;
    }
    // An empty event table is one run item: two length bytes and the zero.
    EXPECT_EQ(Pack(std::vector<uint8_t>(2304, 0)), (std::vector<uint8_t>{0xC0, 36, 0}));
}

TEST(RunLength, RandomRoundTrips) {
    std::mt19937 random(29);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> in(random() % 3000);
        for (uint8_t& b : in) b = uint8_t(random() % 3 == 0 ? random() : 0);
        const std::vector<uint8_t> packed = Pack(in);
        EXPECT_EQ(RleDecode(nullptr, 0, packed.data(), int64_t(packed.size())), int64_t(in.size()));
        std::vector<uint8_t> out(in.size());
        ASSERT_EQ(RleDecode(out.data(), int64_t(out.size()), packed.data(), int64_t(packed.size())),
                  int64_t(in.size()));
        EXPECT_EQ(out, in);
    }
}

TEST(RunLength, DamagedInputNeverOverrunsTheDestination) {
    uint8_t out[8];
    const std::vector<std::vector<uint8_t>> damaged = {
        {0x40 | 9, 'x'},  // a run longer than the destination
        {5, 'a', 'b'},    // a literal cut off
        {0x80},           // a length that does not end
        {0xC0 | 1},       // a run without its byte
    };
    for (const auto& d : damaged) {
        EXPECT_EQ(RleDecode(out, sizeof out, d.data(), int64_t(d.size())), -1);
    }
}

TEST(EventSlots, CodesAndSlots) {
    struct Case {
        int32_t code, slot;
    } cases[] = {{0, 0},        {65, 65},     {127, 127},   {128, 128}, {200, 128},
                 {0xFFFF, 128}, {65536, 129}, {65981, 574}, {65982, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(EventCodeToSlot(c.code), c.slot) << c.code;
    EXPECT_EQ(SlotToEventCode(129), 65536);
    EXPECT_EQ(SlotToEventCode(128), 128);
    EXPECT_EQ(SlotToEventCode(574), 65981);
}

}  // namespace

}  // namespace engine
