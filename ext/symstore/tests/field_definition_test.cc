// Field definitions: where values are stored, validation, and the one comparison of stored
// values in its three case modes for every type.
#include "ext/symstore/database/field_definition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "ext/symstore/le_bytes.h"
#include "ext/symstore/testing/field_definition_testing.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

// Stored "string" value: 16-bit length, then the bytes.
std::vector<uint8_t> Str(const std::string& text) {
    // The length is narrowed to 16 bits, so the text must stay within 65,535 bytes. Str("abc")
    // gives five bytes: two for the length 3, then the three letters.
    std::vector<uint8_t> value(2 + text.size());
    PutU16(value.data(), static_cast<uint16_t>(text.size()));
    std::memcpy(value.data() + 2, text.data(), text.size());
    return value;
}

// A fixed value of exactly `n` bytes.
std::vector<uint8_t> Fixed(const std::string& text, size_t n) {
    // Zero filling comes first, so a text shorter than `n` is padded with 0 bytes and a longer one
    // is cut.
    std::vector<uint8_t> value(n, 0);
    std::memcpy(value.data(), text.data(), std::min(n, text.size()));
    return value;
}

// Mode 1 compares bytes as they are, mode 0 folds letter case, and mode -1 folds first and lets
// the exact bytes decide a tie. So "abc" against "ABC" gives 1, 0 and 1, while "_" against "Z"
// keeps the folded -1 in the last mode.
TEST(FieldDefinition, TextComparisonByCaseMode) {
    FieldDefinition field("name", FieldType::kString, 100, 0);
    struct Case {
        const char* a;
        const char* b;
        int exact;
        int folded;
        int tie_break;
    };
    const Case cases[] = {
        {"abc", "ABC", 1, 0, 1},
        {"ab", "abc", -1, -1, -1},
        {"b", "abc", 1, 1, 1},
        {"_", "a", -1, -1, -1},
        {"_", "Z", 1, -1, -1},  // Z folds to z, after the underscore
        {"\xe4", "\xc4", 1, 1, 1},   // no letter outside A-Z is folded
        {"\xe4", "z", 1, 1, 1},      // bytes compare unsigned
        {"", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        std::vector<uint8_t> a = Str(c.a), b = Str(c.b);
        EXPECT_EQ(field.CompareFieldValues(a.data(), b.data(), 1), c.exact);
        EXPECT_EQ(field.CompareFieldValues(a.data(), b.data(), 0), c.folded);
        EXPECT_EQ(field.CompareFieldValues(a.data(), b.data(), -1), c.tie_break);
    }
    // An absent value, passed as null, sorts before a present but empty one, and two absent values
    // are equal.
    std::vector<uint8_t> empty = Str("");
    EXPECT_EQ(field.CompareFieldValues(nullptr, empty.data(), 0), -1);
    EXPECT_EQ(field.CompareFieldValues(empty.data(), nullptr, 0), 1);
    EXPECT_EQ(field.CompareFieldValues(nullptr, nullptr, 0), 0);
}

TEST(FieldDefinition, FixedAndNumericValues) {
    FieldDefinition uchar4("u", FieldType::kUChar, 4, 0);
    std::vector<uint8_t> a = Fixed(std::string("a\0x", 3), 4), b = Fixed(std::string("a\0y", 3), 4);
    EXPECT_EQ(uchar4.CompareFieldValues(a.data(), b.data(), 1), -1);  // past the 0 byte
    FieldDefinition char4("c", FieldType::kChar, 4, 0);
    EXPECT_EQ(char4.CompareFieldValues(a.data(), b.data(), 1), 0);  // stops at it

    // Only the first four bytes of a long count: x and y both hold 1 there and differ behind it,
    // yet compare equal.
    FieldDefinition long_field("l", FieldType::kLong, 1, 0);
    uint8_t x[8] = {1, 0, 0, 0, 9, 9, 9, 9}, y[8] = {1, 0, 0, 0, 7, 7, 7, 7};
    EXPECT_EQ(long_field.CompareFieldValues(x, y, 0), 0);
    // Four 0xFF bytes are -1 as a signed long and 4,294,967,295 as an unsigned one, so the same
    // two values change their order with the field type.
    uint8_t minus[8] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(long_field.CompareFieldValues(minus, x, 0), -1);
    FieldDefinition ulong_field("ul", FieldType::kULong, 1, 0);
    EXPECT_EQ(ulong_field.CompareFieldValues(minus, x, 0), 1);

    FieldDefinition real("d", FieldType::kDouble, 1, 0);
    double values[] = {-1.5, 2.25};
    uint8_t p[8], q[8];
    std::memcpy(p, &values[0], 8);
    std::memcpy(q, &values[1], 8);
    EXPECT_EQ(real.CompareFieldValues(p, q, 0), -1);
    EXPECT_EQ(real.CompareFieldValues(q, p, 0), 1);
}

TEST(FieldDefinition, StorageAndValidation) {
    struct Case {
        FieldType type;
        uint8_t flags;
        int variable;
    };
    const Case cases[] = {
        {FieldType::kInt, 0x00, 0}, {FieldType::kInt, 0x01, 1}, {FieldType::kInt, 0x11, 0},
        {FieldType::kString, 0x00, 1}, {FieldType::kDate, 0x01, 0}, {FieldType::kBoolean, 0x01, 0},
        {FieldType::kUChar, 0x01, 1},
    };
    // An optional int moves to the variable part, unless flag 0x10 keeps it fixed: 0x01 gives 1
    // and 0x11 gives 0. A string is variable without a flag.
    for (const Case& c : cases) {
        FieldDefinition field("f", c.type, 1, c.flags);
        EXPECT_EQ(field.StoredVariable(), c.variable) << static_cast<int>(c.type);
    }
    // Asking for an optional date also turns on 0x10, which is why the date above stays fixed with
    // 0x01 alone. Its 8 bytes do not depend on the declared length, 0 here.
    FieldDefinition date("when", FieldType::kDate, 0, field_flags::kOptional);
    EXPECT_EQ(date.Flags(), 0x11);
    EXPECT_EQ(date.FixedSize(), 8);
    EXPECT_EQ(FieldDefinition("c", FieldType::kChar, 12, 0).FixedSize(), 12);
    EXPECT_EQ(FieldDefinition("s", FieldType::kString, 12, 0).FixedSize(), 0);

    FieldDefinition long_name(std::string(40, 'n'), FieldType::kInt, 1, 0);
    EXPECT_EQ(long_name.Name(), std::string(32, 'n'));
    EXPECT_EQ(FieldImage(long_name)[field_image::kNameEnd], 0);
    // Built from raw bytes, a definition can carry a type code it does not know. The two calls
    // then answer with an error code in place of 0, 1 or a size, so callers must check for it.
    uint8_t image[field_image::kSize] = {};
    image[field_image::kType] = 17;
    image[field_image::kName] = 'x';
    FieldDefinition bad(image);
    EXPECT_EQ(bad.StoredVariable(), kErrDbFieldInvalid);
    EXPECT_EQ(bad.FixedSize(), kErrDbFieldInvalid);
    EXPECT_EQ(FieldTypeName(bad), "");
    EXPECT_EQ(FieldTypeName(FieldDefinition("z", FieldType::kZString, 5, 0)), "zstring");
}

}  // namespace
}  // namespace symstore
