// The frame stack grows by 100 entries up to the depth where growth is refused.
#include "engine/macro/core/frame.h"

#include <gtest/gtest.h>

namespace engine {

namespace {

// Pushes the way a call does: depth first, growing when it reaches the capacity.
int32_t Push(FrameStack& s) {
    ++s.depth;
    if (s.depth >= s.capacity() && s.Grow() != 0) return -1;
    s[s.depth] = CallFrame{};
    return 0;
}

TEST(FrameStack, DepthOf1399WorksAnd1400IsRefused) {
    FrameStack s;
    ASSERT_EQ(s.Init(), 0);
    EXPECT_EQ(s.capacity(), 100);
    for (int32_t d = 1; d <= 1399; ++d) ASSERT_EQ(Push(s), 0) << d;
    EXPECT_EQ(s.capacity(), 1400);
    EXPECT_EQ(Push(s), -1);
}

TEST(FrameStack, ShrinkKeepsTheFramesInUse) {
    FrameStack s;
    ASSERT_EQ(s.Init(), 0);
    for (int32_t d = 1; d <= 250; ++d) ASSERT_EQ(Push(s), 0);
    s[250].argument_base = 7;
    s.depth = 250;
    s.ShrinkTo(3);
    EXPECT_EQ(s.capacity(), 251);
    EXPECT_EQ(s[250].argument_base, 7);
    EXPECT_EQ(Push(s), 0);  // grows again from there
    EXPECT_EQ(s.capacity(), 351);
}

}  // namespace

}  // namespace engine
