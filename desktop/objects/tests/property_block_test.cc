// The property words: the field accessors against a model of every row's field.
#include "desktop/objects/property_block.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <random>
#include <vector>

#include "common/property_numbers.h"

namespace desktop {

namespace {

using Block = std::array<uint32_t, kPropertyBlockWords>;

TEST(PropertyBlock, FieldsDropBitsBeyondTheirWidthAndKeepTheirNeighbours) {
    Block block{};
    block[kPropertyBlockHeaderWords + 2] = 0xFFFFFFFF;
    SetPropertyField(block.data(), kPropEndOfModalRun, 0x1FF);  // word 2 bits 8-15
    EXPECT_EQ(GetPropertyField(block.data(), kPropEndOfModalRun), 0xFFu);
    EXPECT_EQ(block[kPropertyBlockHeaderWords + 2], 0xFFFFFFFFu);
    SetPropertyField(block.data(), kPropEndOfModalRun, 0x12);
    EXPECT_EQ(block[kPropertyBlockHeaderWords + 2], 0xFFFF12FFu);
    SetPropertyField(block.data(), kPropFontBold, uint32_t(-1));  // one bit
    EXPECT_EQ(GetPropertyField(block.data(), kPropFontBold), 1u);
    SetPropertyField(block.data(), kPropLeft, uint32_t(-1));  // a whole word
    EXPECT_EQ(int32_t(GetPropertyField(block.data(), kPropLeft)), -1);
    SetPropertyField(block.data(), kPropTabIndex, uint32_t(-1));  // 16 bits
    EXPECT_EQ(GetPropertyField(block.data(), kPropTabIndex), 65535u);
}

// A model of the block: each stored row's value kept apart, then checked against what the
// accessors read back. Rows that share a field (different object types) are one field in both.
TEST(PropertyBlock, RandomSetsReadBackLikeASeparateModelOfEveryField) {
    std::mt19937 random(1234);
    Block block{};
    Block model{};  // the words as the model composes them from the fields
    std::vector<int32_t> stored;
    for (int32_t p = 0; p < kPropertyCount; ++p)
        if (PropertyExists(p) && IsStoredProperty(PropertyRow(p))) stored.push_back(p);
    for (int step = 0; step < 20000; ++step) {
        const int32_t p = stored[random() % stored.size()];
        const uint32_t value = random();
        SetPropertyField(block.data(), p, value);
        const PropertyEntry& row = PropertyRow(p);
        const int32_t width = std::popcount(row.mask);
        const uint32_t field = width == 32 ? value : value & ((1u << width) - 1);
        uint32_t& word = model[kPropertyBlockHeaderWords + row.word];
        for (int32_t bit = 0; bit < width; ++bit) {
            const uint32_t at = 1u << (row.shift + bit);
            word = (field >> bit & 1) ? word | at : word & ~at;
        }
        ASSERT_EQ(block, model) << "property " << p;
        ASSERT_EQ(GetPropertyField(block.data(), p), field) << "property " << p;
    }
    EXPECT_EQ(block[0], 0u);  // the header words are never touched
    EXPECT_EQ(block[1], 0u);
}

}  // namespace

}  // namespace desktop
