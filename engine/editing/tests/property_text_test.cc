/*
 * Checks both directions between numbers and property text: a list written out as blank-separated
 * numbers, and margin text read into left, right and paragraph values with the error code mirrored
 * in the macro services.
 */
#include "engine/editing/settings/property_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/editing/testing/scripted_macro_services.h"

namespace engine {

namespace {

TEST(PropertyText, NumberLists) {
    LstrBuf<64> out;
    const int32_t values[] = {1, 8, 0, 3};
    // With the last argument true the list ends before the first 0, so the later call on values +
    // 2, which starts on the 0, gives empty text.
    FormatNumberList(out, out.capacity(), values, 4, true);
    EXPECT_EQ(out.view(), "1 8 ");
    FormatNumberList(out, out.capacity(), values, 4, false);
    EXPECT_EQ(out.view(), "1 8 0 3 ");
    FormatNumberList(out, out.capacity(), values + 2, 2, true);
    EXPECT_EQ(out.view(), "");
    LstrBuf<5> small;
    FormatNumberList(small, small.capacity(), values, 4, false);
    EXPECT_EQ(small.view(), "1 8 0") << "cut at the capacity";
}

TEST(PropertyText, MarginSettings) {
    ScriptedMacroServices macros;
    ScopedMacroServices scope{&macros};
    // A missing paragraph margin takes the left one. A missing right margin is 74, or left + 70
    // when 74 is not more than 2 beyond left: 71 keeps 74, 72 gets 142.
    struct Case {
        const char* text;
        int32_t rc;
        int32_t left, right, paragraph;
    } cases[] = {
        {"5", 0, 5, 74, 5},
        {"80", 0, 80, 150, 80},
        {"71", 0, 71, 74, 71},
        {"72", 0, 72, 142, 72},
        {"2 30 4", 0, 2, 30, 4},
        {"  3   40  ", 0, 3, 40, 3},
        {"", 0, 1, 74, 1},
        {"2 30 4 99", 0, 2, 30, 4},
        {"10 11", -2005, 9, 9, 9},
        {"x", -2005, 9, 9, 9},
        {"0", -2005, 9, 9, 9},
        {"-3", -2005, 9, 9, 9},
        {"5 6x", -2005, 9, 9, 9},
        {"10 12", 0, 10, 12, 10},
        {"2147483647", -2005, 9, 9, 9},
        {"99999999999", -2005, 9, 9, 9},
    };
    for (const Case& c : cases) {
        // The 9s must survive a refused text, even one like "5 6x" whose first number is good.
        int32_t values[3] = {9, 9, 9};
        LstrBuf<64> text;
        text.assign(c.text);
        macros.rc = 0;
        EXPECT_EQ(ParseMarginSettings(text, values, 3), c.rc) << c.text;
        EXPECT_EQ(values[0], c.left) << c.text;
        EXPECT_EQ(values[1], c.right) << c.text;
        EXPECT_EQ(values[2], c.paragraph) << c.text;
        EXPECT_EQ(macros.rc, c.rc == 0 ? 0 : -2005) << c.text;
    }
}

}  // namespace

}  // namespace engine
