// The property table against the lists the rows are defined by: which numbers have no
// property, which rows are read-only, string-valued, need a view or a text screen, and how
// rows that share a property word keep apart.
#include "desktop/objects/property_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

namespace desktop {

namespace {

// Both ends of a pair belong to the range, so {62, 68} gives seven numbers and {71, 71} gives one.
std::set<int32_t> Range(std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
    std::set<int32_t> numbers;
    for (auto [first, last] : ranges)
        for (int32_t n = first; n <= last; ++n) numbers.insert(n);
    return numbers;
}

// A row counts if it has any bit of the flag. The whole set is returned so that a comparison with
// a written list fails for a missing flag as well as for an extra one, and shows the row numbers.
std::set<int32_t> RowsWith(uint32_t flag) {
    std::set<int32_t> rows;
    for (int32_t p = 0; p < kPropertyCount; ++p)
        if (kPropertyTable[p].flags & flag) rows.insert(p);
    return rows;
}

// Twenty numbers. The two tests below both leave them out when they derive what the other rows
// must look like, so a number that gains a property has to be taken out here first.
const std::set<int32_t> kNoProperty = {32, 37, 43, 44, 45, 46, 48, 49, 50, 51,
                                       98, 99, 140, 141, 151, 174, 194, 195, 196, 197};

TEST(PropertyTable, NumbersWithoutAPropertyHaveEmptyRowsAndEveryOtherRowAGetter) {
    for (int32_t p = 0; p < kPropertyCount; ++p) {
        const PropertyEntry& row = kPropertyTable[p];
        if (kNoProperty.count(p)) {
            EXPECT_TRUE(row.word == 0 && row.flags == 0 && row.mask == 0 && row.type_mask == 0)
                << p;
        } else {
            EXPECT_TRUE(row.flags & kPropHasGetter) << p;
            EXPECT_NE(row.type_mask, 0u) << p;
            // The type mask may not have a bit outside the known object types.
            EXPECT_EQ(row.type_mask & ~kTypesEvery, 0u) << p;
        }
    }
}

TEST(PropertyTable, FlagListsMatchTheRowsTheyName) {
    // The settable rows are not listed; they are what remains after this list and kNoProperty are
    // taken away.
    const std::set<int32_t> read_only =
        Range({{62, 68}, {71, 71}, {84, 85}, {91, 91}, {95, 95}, {102, 102}, {104, 104},
               {108, 108}, {116, 116}, {121, 121}, {124, 132}, {142, 145}, {150, 150},
               {158, 159}, {161, 161}, {163, 163}, {170, 171}, {181, 181}, {184, 185},
               {203, 204}, {207, 207}, {217, 217}, {230, 230}, {234, 234}});
    std::set<int32_t> settable;
    for (int32_t p = 0; p < kPropertyCount; ++p)
        if (!kNoProperty.count(p) && !read_only.count(p)) settable.insert(p);
    // Guards the lists themselves: 20 numbers without a property, 46 read-only ones and 173
    // settable ones add up to 239 rows.
    EXPECT_EQ(settable.size(), 173u);
    EXPECT_EQ(RowsWith(kPropHasSetter), settable);

    std::set<int32_t> template_set, template_get;
    for (int32_t p = 0; p < kPropertyCount; ++p) {
        // Only rows with a place in the property block (word 0 or higher) are expected to work on
        // a template record. Rows 66, 67, 68 and 175 are added by hand after the loop, whatever
        // their word is.
        if (kNoProperty.count(p) || kPropertyTable[p].word < 0) continue;
        // Rows 28 and 95 can be read from a template but not set there.
        if (p != 28 && p != 95) template_set.insert(p);
        template_get.insert(p);
    }
    template_set.insert(175);
    template_get.insert({66, 67, 68, 175});
    EXPECT_EQ(RowsWith(kPropTemplateSet), template_set);
    EXPECT_EQ(RowsWith(kPropTemplateGet), template_get);

    EXPECT_EQ(RowsWith(kPropNumeric), (std::set<int32_t>{170, 171, 229}));
    EXPECT_EQ(RowsWith(kPropNameIndex), (std::set<int32_t>{27, 57, 76, 189, 190, 215}));
    EXPECT_EQ(RowsWith(kPropEventTable), (std::set<int32_t>{27, 76}));
    EXPECT_EQ(RowsWith(kPropString),
              (std::set<int32_t>{25,  26,  28,  29,  30,  52,  86,  92,  93,  94,  110, 113, 114,
                                 115, 121, 148, 162, 164, 166, 167, 168, 214, 216, 230, 232, 233}));
    EXPECT_EQ(RowsWith(kPropSizeText), (std::set<int32_t>{5}));
    EXPECT_EQ(RowsWith(kPropStateLetter), (std::set<int32_t>{23}));
    EXPECT_EQ(RowsWith(kPropByReference), (std::set<int32_t>{152, 153}));
    EXPECT_EQ(RowsWith(kPropTextScreen), (std::set<int32_t>{126, 129, 130, 144, 145, 184}));
    EXPECT_EQ(RowsWith(kPropView),
              Range({{102, 102}, {104, 124}, {127, 128}, {137, 137}, {146, 148}, {156, 157},
                     {164, 164}, {166, 169}, {172, 173}, {175, 183}, {185, 185}, {200, 200},
                     {202, 204}, {206, 207}, {217, 217}, {220, 220}, {225, 235}, {237, 237}}));
}

TEST(PropertyTable, TheCommonTypeMaskCoversAllButTheMenuRecords) {
    int32_t all = 0;
    // The comparison yields 0 or 1, so the sum is the number of rows with exactly this mask.
    for (const PropertyEntry& row : kPropertyTable) all += row.type_mask == kTypesAll;
    EXPECT_EQ(all, 118);
}

// Two rows whose fields overlap are either the same field, or used by different object types.
TEST(PropertyTable, RowsSharingBitsOfAWordNeverMeetOnOneObjectType) {
    for (int32_t a = 0; a < kPropertyCount; ++a) {
        const PropertyEntry& x = kPropertyTable[a];
        if (x.word < 0 || x.type_mask == 0) continue;
        // Words 0 to 27 are the packed part of a block; two index words stand before them, which
        // makes 30 words in all.
        EXPECT_LT(x.word, 28) << a;
        // Shifting down and up again drops bits below the shift, so this fails for a mask that
        // starts lower than its shift says, such as mask 0x18 with shift 4.
        EXPECT_EQ(x.mask >> x.shift << x.shift, x.mask) << a;
        // A run of ones plus one is a power of two: mask 0xF0 with shift 4 gives 15 + 1 = 16, a
        // single bit. The sum is made in 64 bits because a full 32-bit mask plus one would wrap to
        // 0.
        EXPECT_EQ(std::popcount(uint64_t(x.mask >> x.shift) + 1), 1) << a;  // contiguous from the shift
        // Starting after a looks at each pair once and never compares a row with itself.
        for (int32_t b = a + 1; b < kPropertyCount; ++b) {
            const PropertyEntry& y = kPropertyTable[b];
            if (y.word != x.word || y.type_mask == 0 || !(x.mask & y.mask)) continue;
            const bool same_field = x.mask == y.mask && x.shift == y.shift;
            EXPECT_TRUE(same_field || !(x.type_mask & y.type_mask)) << a << " and " << b;
        }
    }
}

}  // namespace

}  // namespace desktop
