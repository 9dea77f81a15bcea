// The sort built-in and export: their cell, the decimal number keys, and what they refuse.
#include "engine/macro/builtins/selections/sort_builtins.h"
#include "engine/macro/testing/sort_builtins_testing.h"

#include <string>

#include "common/error_codes.h"
#include "engine/macro/core/opcode_table.h"
#include "value_fixture.h"

namespace engine {

namespace {

class SortBuiltinsTest : public ValuesTest {};

TEST_F(SortBuiltinsTest, TheCellRunsTheBuiltIn) {
    EXPECT_EQ(kOpcodeTable[228].handler, OpSortSelection);
}

TEST_F(SortBuiltinsTest, NumberKeysAreDecimalNumbers) {
    const SortNumberRules& rules = DecimalSortRules();
    // The length is passed separately, so the rules get a byte range and not a terminated string.
    auto parses = [&](const std::string& s) {
        return rules.parses(reinterpret_cast<const uint8_t*>(s.data()), int32_t(s.size()));
    };
    auto compare = [&](const std::string& a, const std::string& b) {
        const int r = rules.compare(reinterpret_cast<const uint8_t*>(a.data()), int32_t(a.size()),
                                    reinterpret_cast<const uint8_t*>(b.data()), int32_t(b.size()));
        // Reduced to its sign, because a comparison result's size carries no meaning.
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    };
    // Blanks at both ends, a sign, a fraction and an exponent are all part of a valid key.
    EXPECT_TRUE(parses("  -12.5e1  "));
    EXPECT_FALSE(parses("12a"));
    EXPECT_FALSE(parses(""));
    // Compared as text, "9" would come after "10".
    EXPECT_EQ(compare("9", "10"), -1);
    EXPECT_EQ(compare(" 1.50", "1.5"), 0);
    EXPECT_EQ(compare("-3", "-20"), 1);
    // These differ only in the 30th digit. As doubles they would be equal, so the comparison has
    // to keep every digit.
    EXPECT_EQ(compare("123456789012345678901234567890", "123456789012345678901234567891"), -1);
}

TEST_F(SortBuiltinsTest, WithoutAViewTheMacroHalts) {
    Push("D");
    BuiltinSortSelection(&vm, 1);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrNotAllowedOnObject}));
    // The export returns its error to the caller.
    EXPECT_EQ(NXSORTSELECTION(12345, -1, 0), kErrInvalidObjectHandle);
}

}  // namespace

}  // namespace engine
