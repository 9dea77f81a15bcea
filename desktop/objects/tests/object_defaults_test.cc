// The defaults a new object gets from its type, the kind numbers of the names table and the
// hash of object names.
#include "desktop/objects/object_defaults.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "engine/editing/window_record.h"
#include "desktop/objects/object_name_hash.h"
#include "desktop/objects/object_kinds.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/testing/object_kinds_testing.h"

namespace desktop {

namespace {

using Block = std::array<uint32_t, kPropertyBlockWords>;
using Values = std::map<int32_t, uint32_t>;

constexpr uint32_t kFaceHandle = 77;  // what the stub string store writes

// Checks the text by pointer and length, so it relies on no terminator. Writing a fixed handle
// lets the expected blocks hold the same word for the face as the block under test.
int StubStringStore(uint32_t* block, int32_t property, const char* bytes, int32_t length) {
    EXPECT_EQ(std::string(bytes, size_t(length)), "MS Sans Serif");
    SetPropertyField(block, property, kFaceHandle);
    return 0;
}

// Keys are property numbers and values are raw field words. The lists of the types start from this
// one, except those of 18 and 19.
Values Base() {
    return {{69, 0}, {2, 1},  {12, 1}, {11, 1}, {31, 0x80000005}, {35, 0x80000008},
            {33, 13}, {34, 1}, {75, 1}, {47, 1}, {13, 1},          {40, 0xFFFFFFFF},
            {3, 0},   {5, 8}, {89, 1}};
}
Values Font() {
    Values v = Base();
    v[30] = kFaceHandle;
    v[21] = 1;
    return v;
}
// Works on its own copy. An entry in `more` replaces one of the same number and the rest stay:
// With(Base(), {{12, 0}}) turns property 12 from 1 to 0 and keeps 31 at 0x80000005.
Values With(Values v, const Values& more) {
    for (auto [p, value] : more) v[p] = value;
    return v;
}

// The defaults of each type, as the object types define them.
std::map<int32_t, Values> ExpectedDefaults() {
    std::map<int32_t, Values> d;
    d[1] = With(Base(), {{16, 2}, {12, 0}});
    d[2] = d[22] = With(Base(), {{16, 3}, {12, 0}});
    d[3] = With(Font(), {{16, 1}, {61, 1}});
    d[4] = d[5] = d[6] = Font();
    d[7] = d[8] = d[21] = d[23] = With(Font(), {{12, 0}});
    d[9] = d[20] = With(Font(), {{16, 1}, {18, 2}, {61, 1}});
    d[10] = d[11] = With(Base(), {{77, 0}, {78, 32767}, {80, 1}, {79, 1}, {61, 1}});
    d[12] = With(Font(), {{69, 1}, {61, 1}, {16, 0}});
    d[13] = With(Base(), {{16, 1}, {61, 0}});
    d[14] = With(Base(), {{61, 1}, {16, 1}, {12, 0}, {83, 1}});
    d[15] = With(Base(), {{30, kFaceHandle}, {21, 1}, {61, 1}, {16, 0}, {12, 0}, {83, 1}});
    d[16] = With(Base(), {{78, 100}, {12, 0}});
    d[17] = With(Base(), {{12, 0}, {81, 100}, {31, 0x8000000F}, {77, 0}, {78, 32767}, {90, 1}});
    // These two types do not start from Base(), so a Base() default such as {33, 13} turning up in
    // their blocks fails the comparison.
    d[18] = d[19] = {{2, 1}};
    d[24] = With(Font(), {{16, 1}, {18, 2}, {61, 1}, {19, 3}});
    return d;
}

// Both blocks start zeroed and are compared word for word, so a default that InitObjectDefaults
// sets beyond the list fails just as a missing one does.
TEST(ObjectDefaults, EveryTypeGetsExactlyItsDefaults) {
    const DefaultStringStore old = SetDefaultStringStore(StubStringStore);
    for (const auto& [type, values] : ExpectedDefaults()) {
        Block expected{};
        for (auto [p, value] : values) SetPropertyField(expected.data(), p, value);
        Block block{};
        InitObjectDefaults(block.data(), type);
        EXPECT_EQ(block, expected) << "type " << type;
    }
    // The store is shared by the whole test program, so the previous one goes back before the next
    // test runs.
    SetDefaultStringStore(old);
}

// The type is held both in the record and in the property block, and SetObjectType has to keep the
// two equal.
TEST(ObjectDefaults, SettingTheTypeStoresItTwiceAndAppliesTheDefaults) {
    WindowRecord window{};
    SetObjectType(&window, window.property_words, kTypeSpin);
    EXPECT_EQ(window.object_type, 17);
    EXPECT_EQ(BlockObjectType(window.property_words), 17);
    EXPECT_EQ(GetPropertyField(window.property_words, kPropBackground), 0x8000000Fu);
    // Without a string store the face stays empty (other tests of this program install one).
    const DefaultStringStore old = SetDefaultStringStore(nullptr);
    SetObjectType(&window, window.property_words, kTypeTextBox);
    EXPECT_EQ(GetPropertyField(window.property_words, kPropFontFace), 0u);
    SetDefaultStringStore(old);
}

TEST(ObjectKinds, NamesTableTypeWordsAndKindNumbersConvertBothWays) {
    // The shift binds before the OR: 2 << 11 is 0x1000, so the word is 0x1400 and gives kind 2.
    // The same 0x1000 without 0x400 gives 0 further down, so the number counts only when 0x400 is
    // set.
    EXPECT_EQ(NameTypeToKind(0x400 | 2 << 11), 2);
    // 37 + 0x80 is 165, the kind the next check turns back into 0x10008.
    EXPECT_EQ(NameTypeToKind(0x10008), 37 + 0x80);
    EXPECT_EQ(KindToNameType(165), 0x10008u);
    EXPECT_EQ(NameTypeToKind(0x80), 41);
    EXPECT_EQ(NameTypeToKind(0x1000), 0);
    EXPECT_EQ(NameTypeToKind(0), 33);
    EXPECT_EQ(KindToNameType(24), 0x400u | 24u << 11);
    EXPECT_EQ(KindToNameType(44), 0x20000u);
    for (int32_t kind : {34, 35, 36, 37, 38, 39, 40, 41, 44, 45, 34 + 0x80, 41 + 0x80})
        EXPECT_EQ(NameTypeToKind(KindToNameType(kind)), kind) << kind;
    // An object type is its own kind number and also the index of its table entry, so the table's
    // order must follow the type numbers.
    for (int32_t type = 1; type <= kLastObjectType; ++type) {
        EXPECT_EQ(NameTypeToKind(KindToNameType(type)), type);
        EXPECT_EQ(kObjectKindTable[type].type_bits, ObjectTypeBit(type));
        EXPECT_NE(kObjectKindTable[type].init_defaults, nullptr);
    }
}

TEST(ObjectNames, HashIgnoresCaseAndUnderscoreAgainstDash) {
    EXPECT_EQ(HashObjectName("Ok_Button"), HashObjectName("OK-BUTTON"));
    EXPECT_EQ(HashObjectName("list-1"), HashObjectName("LIST_1"));
    // 'A' is 65, which gives bucket 1; '-' is 45, which gives 13, and '_' must land there too.
    EXPECT_EQ(HashObjectName("A"), 'A' % 16);
    EXPECT_EQ(HashObjectName("_"), '-' % 16);
    EXPECT_EQ(HashObjectName(""), 0);
    // The last name has bytes above 0x7F, which are negative where char is signed; the bucket must
    // still lie in 0 to 15.
    for (std::string_view name : {"a", "zz", "form.edit", "\xff\xfe"}) {
        EXPECT_GE(HashObjectName(name), 0);
        EXPECT_LT(HashObjectName(name), 16);
    }
}

}  // namespace

}  // namespace desktop
