/*
 * Loads a text, selects a stretch of it through the cursor, runs one operation on the active
 * selection and compares what the buffer then holds. The tables load their text again for each
 * row, because the operations edit it in place. The last test goes through the exported functions
 * instead, where lengths, buffer sizes and bad handles matter.
 */
#include "engine/editing/selections/selection_operations.h"

#include <vector>

#include "common/error_codes.h"
#include "engine/editing/selections/selection_text.h"
#include "selection_fixture.h"

namespace engine {

namespace {

class SelectionOperations : public SelectionTest {};

// Each run of the callback appends two numbers, the first line and the count, so the vector's size
// also shows how often it ran.
std::vector<int32_t> g_deleted_calls;
void RecordDeleted(int32_t, int32_t first, int32_t count) {
    g_deleted_calls.push_back(first);
    g_deleted_calls.push_back(count);
}

TEST_F(SelectionOperations, DeletingCharacterSelectionsJoinsTheirEnds) {
    struct Case {
        int32_t l1, c1, l2, c2, options;
        const char* expected;
    };
    // Columns count from 0 and the end column stays out unless the selection is inclusive: 1:2 to
    // 3:1 leaves "ab" and "mno", and the inclusive form loses the "m" as well. A begin at column 9
    // of a seven-character line gets two blanks before "ijk" is joined on.
    const Case cases[] = {
        {1, 1, 1, 3, 0, "adefg\nhijk\nlmno\n"},                    // inside one line
        {1, 2, 3, 1, 0, "abmno\n"},                               // across lines
        {1, 2, 3, 1, kSelectInclusive, "abno\n"},                 // the end column too
        {1, 2, 2, 0, 0, "abhijk\nlmno\n"},                         // ends in column 0: a join
        {2, 2, 3, 9, 0, "abcdefg\nhi"},                           // takes in the last line end
        {1, 9, 2, 1, 0, "abcdefg  ijk\nlmno\n"},                   // begin past its line: padded
    };
    for (const Case& c : cases) {
        Load("abcdefg\nhijk\nlmno\n");
        Select(kSelectionChar, c.l1, c.c1, c.l2, c.c2, c.options);
        EXPECT_EQ(DeleteSelectedText(Active(), 0), 0);
        EXPECT_EQ(Text(), c.expected) << c.l1 << ":" << c.c1 << "-" << c.l2 << ":" << c.c2;
        EXPECT_EQ(Active()->selection_type, 0);
    }
}

TEST_F(SelectionOperations, DeletingLinesAcrossBlocksCallsTheCallbackOnce) {
    std::string text;
    for (int i = 1; i <= 20000; ++i) text += "line number " + std::to_string(i) + "\n";
    Load(text);
    ASSERT_NE(Line(1).block, Line(19000).block);  // the small cache splits the text into blocks
    buffer_->deleted_line_callbacks.count = 1;
    buffer_->deleted_line_callbacks.functions[0] = RecordDeleted;
    g_deleted_calls.clear();
    Select(kSelectionLine, 5, 0, 19990, 0);
    EXPECT_EQ(DeleteSelectedText(Active(), 0), 0);
    EXPECT_EQ(g_deleted_calls, (std::vector<int32_t>{5, 19986}));
    EXPECT_EQ(buffer_->deleted_line_callbacks.count, 1);
    std::string expected;
    for (int i : {1, 2, 3, 4, 19991, 19992}) expected += "line number " + std::to_string(i) + "\n";
    EXPECT_EQ(Text().substr(0, expected.size()), expected);
}

TEST_F(SelectionOperations, BlockFillShiftAndDelete) {
    const std::string text = "abcdefgh\nab\n\tx\nabcdefgh\n";
    struct Case {
        const char* name;
        int (*run)(PositionRecord*);
        const char* expected;
    };
    // The block covers columns 2 to 4 with both included, so delete takes three characters out of
    // "abcdefgh". The tab reaches to column 8, so the x lands in column 5 after delete, 7 after
    // the left shift and 9 after the right shift. The line "ab" ends where the block begins, and
    // only fill lengthens it.
    const Case cases[] = {
        {"delete", [](PositionRecord* b) { return DeleteSelectedText(b, 0); },
         "abfgh\nab\n     x\nabfgh\n"},
        {"fill", [](PositionRecord* b) { return FillSelectionColumns(b, '*'); },
         "ab***fgh\nab***\n  ***   x\nab***fgh\n"},
        {"shift left", ShiftSelectedLinesLeft, "abdefgh\nab\n       x\nabdefgh\n"},
        {"shift right", ShiftSelectedLinesRight, "ab cdefgh\nab\n         x\nab cdefgh\n"},
    };
    for (const Case& c : cases) {
        Load(text);
        Select(kSelectionBlock, 1, 2, 4, 4);
        EXPECT_EQ(c.run(Active()), 0) << c.name;
        // A tab that the block's left column falls inside turns into blanks first.
        EXPECT_EQ(Text(), c.expected) << c.name;
    }
}

TEST_F(SelectionOperations, ShiftingACharacterSelectionLeavesOutAnUnreachedLastLine) {
    Load("ab\ncd\nef\n");
    Select(kSelectionChar, 1, 1, 3, 0);
    EXPECT_EQ(ShiftSelectedLinesRight(Active()), 0);
    EXPECT_EQ(Text(), " ab\n cd\nef\n");
}

TEST_F(SelectionOperations, SelectedTextExports) {
    Load("abc\ndef\n");
    Select(kSelectionLine, 1, 0, 2, 0);
    // 3 + 1 + 3 + 1: the separator follows the last line too. The terminating zero is not counted,
    // which is why the copy below needs 9 bytes.
    EXPECT_EQ(NXQSELECTEDTEXTLENGTH(0, -1, 0, "|", -1), 8);
    char buffer[9];
    EXPECT_EQ(NXGETSELECTEDTEXT(0, buffer, 8, -1, 0, "|", 1), 0);  // one byte too small
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(NXGETSELECTEDTEXT(0, buffer, 9, -1, 0, "|", 1), 8);
    EXPECT_STREQ(buffer, "abc|def|");
    EXPECT_EQ(NXDELETESELECTION(99, -1, 0), kErrInvalidObjectHandle);
    EXPECT_EQ(NXFILLSELECTION(0, 12345, 'x'), kErrInvalidSelectionHandle);
}

}  // namespace

}  // namespace engine
