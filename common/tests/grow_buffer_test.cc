/*
 * Runs the growable byte buffer helpers on small inputs and compares contents, length and return
 * codes with expected values. The append calls take the buffer pointer and its length by address,
 * so one call's result is the next call's input. Grown buffers come from the pool and go back
 * through PoolFree, while the clamped copy and overlay tests work on stack arrays.
 */
#include "common/grow_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/suballoc.h"

namespace {

TEST(AppendGrowBuffer, GrowsFromNullAndKeepsTheContents) {
    char* buffer = nullptr;
    int32_t length = 0;
    std::string model;
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        const std::string piece(rng() % 50, char('a' + i % 26));
        ASSERT_EQ(AppendGrowBuffer(&buffer, &length, piece.data(), int32_t(piece.size())), 0);
        model += piece;
        ASSERT_EQ(length, int32_t(model.size()));
        ASSERT_GE(PoolUsableSize(buffer), model.size());
        ASSERT_EQ(std::string(buffer, size_t(length)), model);
    }
    PoolFree(buffer);
}

TEST(AppendGrowBuffer, NullBytesOnlyReserve) {
    char* buffer = nullptr;
    int32_t length = 0;
    ASSERT_EQ(AppendGrowBuffer(&buffer, &length, nullptr, 10), 0);
    EXPECT_EQ(length, 10);
    EXPECT_GE(PoolUsableSize(buffer), 18u) << "first growth is length + count + 8";
    PoolFree(buffer);
}

TEST(AppendGrowBuffer, RefusesWhatCannotBeHeldAndChangesNothing) {
    char* buffer = nullptr;
    int32_t length = 0;
    ASSERT_EQ(AppendGrowBuffer(&buffer, &length, "abc", 3), 0);
    char* const before = buffer;
    // A negative count and a total past INT32_MAX (3 + INT32_MAX) both give -8.
    EXPECT_EQ(AppendGrowBuffer(&buffer, &length, nullptr, -1), -8);
    EXPECT_EQ(AppendGrowBuffer(&buffer, &length, nullptr, INT32_MAX), -8);
    EXPECT_EQ(buffer, before);
    EXPECT_EQ(length, 3);
    int32_t total = 3;
    // The total passed here is separate from length; it starts at 3, so the d lands right behind
    // abc.
    EXPECT_EQ(AppendGrowBufferTotal(&buffer, &total, "d", 1), 0);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    PoolFree(buffer);
}

TEST(ClampedCopies, NeverPastTheirLimits) {
    char dst[8] = "-------";
    int32_t count = 20;
    CopyClamped(dst, "abcdefghijkl", &count, 4);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(dst, 7), "abcd---");
    // Only two of the three bytes fit between length 5 and capacity 7; index 4 keeps its dash.
    int32_t length = 5;
    AppendBytesClamped(dst, &length, "xyz", 3, 7);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(std::string(dst, 7), "abcd-xy");
    length = 9;  // already past the capacity: nothing, never a negative count
    AppendBytesClamped(dst, &length, "q", 1, 7);
    EXPECT_EQ(length, 9);
}

TEST(OverlayInBuffer, PlacesFieldsInCountedBuffers) {
    char bytes[32] = "abcdef";
    int32_t length = 6;
    OverlayInBuffer(bytes, &length, "XY", 2, 3, -1, 1, true);
    EXPECT_EQ(std::string(bytes, size_t(length)), "abXYcdef");
    // Column 10 lies past the 8 bytes held, so byte 9 becomes a blank and the width of 3 pads Q
    // through byte 12.
    OverlayInBuffer(bytes, &length, "Q", 1, 10, 3, 1, false);
    EXPECT_EQ(std::string(bytes, size_t(length)), "abXYcdef Q  ");
    DeleteFromBuffer(bytes, &length, 3, 2);
    EXPECT_EQ(std::string(bytes, size_t(length)), "abcdef Q  ");
}

}  // namespace
