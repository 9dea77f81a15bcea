#include "common/regex/regex_byte_scan.h"
#include "common/text_search.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace common {

namespace {

// Against the plain loop, at every start and length up to past two vectors, over bytes where
// the two to skip are common, so stretches of every length end at every place; both ways, and
// the searches for either of two bytes (near, and the plain search's over any length both ways).
TEST(SkipEither, FindsTheFirstOtherByteAsAPlainLoopDoes) {
    std::mt19937 rng(20261216);
    std::vector<uint8_t> bytes(80);
    for (int round = 0; round < 200; ++round) {
        for (uint8_t& b : bytes) {
            b = rng() % 8 == 0 ? uint8_t(rng()) : uint8_t('a' + rng() % 2);
            if (rng() % 24 == 0) b = 'x';
        }
        const uint8_t c1 = 'a', c2 = round % 2 ? 'b' : 'a';
        for (size_t from = 0; from < 20; ++from) {
            for (size_t length = 0; from + length <= bytes.size(); ++length) {
                const uint8_t* p = bytes.data() + from;
                const uint8_t* end = p + length;
                const uint8_t* want = p;
                while (want < end && (*want == c1 || *want == c2)) ++want;
                ASSERT_EQ(SkipEither(p, end, c1, c2), want)
                    << "from " << from << " length " << length << " round " << round;
                const uint8_t* want_back = end;
                while (want_back > p && (want_back[-1] == c1 || want_back[-1] == c2)) {
                    --want_back;
                }
                ASSERT_EQ(SkipEitherBackward(p, end, c1, c2), want_back)
                    << "backward, from " << from << " length " << length << " round " << round;
                // Two rare bytes, so the first of them lies at every distance.
                const uint8_t* found = p;
                while (found < end && *found != 'x' && *found != 0xFF) ++found;
                ASSERT_EQ(FindEitherNear(p, end, 'x', 0xFF), found < end ? found : nullptr)
                    << "find, from " << from << " length " << length << " round " << round;
                ASSERT_EQ(FindEither(p, end, 'x', 0xFF), found < end ? found : nullptr)
                    << "find any length, from " << from << " length " << length;
                const uint8_t* last = end;
                while (last > p && last[-1] != 'x' && last[-1] != 0xFF) --last;
                ASSERT_EQ(FindEitherBackward(p, end, 'x', 0xFF), last > p ? last - 1 : nullptr)
                    << "find backward, from " << from << " length " << length;
            }
        }
    }
}

}  // namespace

}  // namespace common
