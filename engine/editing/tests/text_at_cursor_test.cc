// Deleting text at the cursor by bytes and by columns, and reading bytes by offset.
#include "engine/editing/cursor/text_at_cursor.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/editing/tests/text_view_fixture.h"

namespace engine {

namespace {

class TextAtCursor : public TextViewTest {
  protected:
    std::string Text() {
        std::string all;
        LinePosition p;
        InitPositionAtBufferStart(&p, store_);
        while (NextLine(TextCache(), &p, store_) == 0) {
            const uint8_t* text = nullptr;
            const int64_t n = GetLineText(TextCache(), &text, true, p, store_);
            all.append(reinterpret_cast<const char*>(text), size_t(n));
        }
        return all;
    }
};

TEST_F(TextAtCursor, DeleteTextCases) {
    struct Case {
        int32_t line, column;
        int32_t count;
        char option;
        const char* after;
    } cases[] = {
        {1, 1, 2, ' ', "ad\nefg\nhi\n"},       // within the line
        {1, 2, 3, ' ', "abefg\nhi\n"},         // the line end counts as a byte: lines join
        {1, 1, -1, ' ', "a\nefg\nhi\n"},       // to the end of the text
        {1, 4, -1, ' ', "abcd\nefg\nhi\n"},    // at the end: nothing
        {1, 9, 2, ' ', "abcd\ng\nhi\n"},       // beyond the line: from the next line's start
        {3, 1, 99, ' ', "abcd\nefg\nh"},       // stops at the end of the buffer
        {1, 1, 2, 'C', "ad\nefg\nhi\n"},       // columns
        {1, 2, 10, 'C', "ab\nefg\nhi\n"},      //
        {1, 1, 0, ' ', "abcd\nefg\nhi\n"},     // a count of 0 does nothing
        {0, 0, 5, ' ', "abcd\nefg\nhi\n"},     // nor on the top-of-file line
    };
    for (const Case& c : cases) {
        Load("abcd\nefg\nhi\n");
        GoLine(c.line, 0, c.column);
        ASSERT_EQ(DeleteTextAtCursor(c.count, c.option), 0);
        EXPECT_EQ(Text(), c.after) << c.line << " " << c.column << " " << c.count << c.option;
        EXPECT_EQ(view_->column, c.column);
    }
}

TEST_F(TextAtCursor, GetTextReadsFromTheCursorOrAnOffset) {
    Load("abcd\nefg\n");
    GoLine(1, 0, 2);
    char buffer[16];
    EXPECT_EQ(NXGETTEXT(0, 5, INT32_MAX, buffer), 5);
    EXPECT_STREQ(buffer, "cd\nef");
    EXPECT_EQ(NXGETTEXT(0, 99, 6, buffer), 3);
    EXPECT_STREQ(buffer, "fg\n");
    EXPECT_EQ(NXGETTEXT(4711, 1, 0, buffer), kErrInvalidObjectHandle);
}

TEST_F(TextAtCursor, GetText2PassesOverImaginaryLines) {
    Load("ab\nimaginary\ncd\n");
    SetFlags(2, 0x200000);
    GoLine(1, 0, 1);
    char buffer[16];
    int32_t passed = 0;
    EXPECT_EQ(NXGETTEXT2(0, 5, INT32_MAX, buffer, &passed), 5);
    EXPECT_STREQ(buffer, "b\ncd\n");
    EXPECT_EQ(passed, 15);
    EXPECT_EQ(NXGETTEXT2(0, 2, 0, buffer, &passed), 2);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(passed, 2);
}

}  // namespace

}  // namespace engine
