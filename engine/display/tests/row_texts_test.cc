// The small texts of a row: the line-number column and the picture prefix of list lines.
#include <gtest/gtest.h>

#include <string>

#include "engine/display/rows/line_number_text.h"
#include "engine/display/rows/picture_line_prefix.h"

namespace engine {

namespace {

TEST(LineNumberText, NumbersAreRightAlignedAndNeverCut) {
    struct Case {
        int32_t number, width;
        const char* shown;
        bool fits;
    };
    const Case cases[] = {
        {12, 4, " 12:", true},
        {123, 4, "123:", true},
        {12345, 4, "###:", false},  // never "1234"
        {7, 1, ":", false},
        {-1, 4, "    ", true},      // filler rows and imaginary lines
        {0, 0, "", true},
        {999999999, 10, "999999999:", true},
        {2147483647, 10, "#########:", false},
    };
    for (const Case& c : cases) {
        char out[kLineNumberWidthMax];
        EXPECT_EQ(FormatLineNumberText(c.number, c.width, out), c.fits) << c.number;
        EXPECT_EQ(std::string(out, size_t(c.width)), c.shown) << c.number;
    }
    EXPECT_EQ(LineNumberWidthFor(12345), 6);
    EXPECT_EQ(LineNumberWidthFor(2147483647), 10);
}

TEST(PictureLinePrefix, IndentPictureAndText) {
    struct Case {
        const char* line;
        int32_t offset, indent, picture;
    };
    const Case cases[] = {
        {"300 5:text", 6, 300, 5},
        {"  300\t 7:x", 9, 300, 7},
        {"-20 3:x", 6, 0, 3},   // a negative indent is 0
        {"300 5 text", 0, 300, 0},  // no colon: the text starts where it did
        {"300   ", 0, 0, 0},    // only blanks after the word
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string line = c.line;
        int32_t offset = 0, indent = -1, picture = -1;
        ParsePictureLinePrefix(reinterpret_cast<const uint8_t*>(line.data()),
                               int32_t(line.size()), &offset, &indent, &picture);
        EXPECT_EQ(offset, c.offset) << c.line;
        EXPECT_EQ(indent, c.indent) << c.line;
        EXPECT_EQ(picture, c.picture) << c.line;
    }
}

}  // namespace

}  // namespace engine
