// The bookmark built-ins: arguments with their defaults, the outputs of the query, and the
// update reason.
#include "engine/macro/builtins/editing/bookmark_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "engine/editing/selections/bookmarks.h"
#include "engine/macro/builtins/update_reason.h"
#include "engine/macro/core/opcode_table.h"
#include "value_fixture.h"

namespace engine {

namespace {

class BookmarkBuiltinsTest : public ValuesTest {
  protected:
    void TearDown() override {
        // The bookmark list and the update reason live outside the fixture, so without this they
        // would carry over into the next test.
        ClearBookmarks();
        SetUpdateReason(0);
        ValuesTest::TearDown();
    }
    // Takes the value a built-in pushed. This is separate from its return status: a query can
    // return 0 and still push an error code.
    int32_t PopResult() {
        int32_t value = 0;
        EXPECT_EQ(PopInt(&vm, &value), 0);
        return value;
    }
};

TEST_F(BookmarkBuiltinsTest, TheCellsRunTheseBuiltIns) {
    EXPECT_EQ(kOpcodeTable[575].handler, OpRestoreBookmarks);
    EXPECT_EQ(kOpcodeTable[576].handler, OpDeleteBookmark);
    EXPECT_EQ(kOpcodeTable[577].handler, OpAddBookmark);
    EXPECT_EQ(kOpcodeTable[578].handler, OpBookmarkInfo);
    EXPECT_EQ(kOpcodeTable[579].handler, OpFindBookmark);
    EXPECT_EQ(kOpcodeTable[580].handler, OpBookmarkCount);
}

TEST_F(BookmarkBuiltinsTest, AddTakesDefaultsAndCutsTheName) {
    // Arguments are pushed in order, first one deepest. Only two are given here, so the flags,
    // line, column and file name checked below are the defaults.
    Push(std::string(300, 'n'));
    Push("#-1");
    ASSERT_EQ(BuiltinAddBookmark(&vm, 2), 0);
    EXPECT_EQ(UpdateReason(), 7);
    ASSERT_EQ(BookmarkCount(), 1);
    const BookmarkRecord& e = BookmarkAt(0);
    EXPECT_EQ(e.name->size(), size_t(kBookmarkNameMax));
    EXPECT_EQ(e.flags, kBookmarkAddFlags);
    EXPECT_EQ(e.line_number, -1);
    EXPECT_EQ(e.column, 0);
    EXPECT_FALSE(e.file_name.has_value());

    // All nine arguments: the third gives the flags, the fourth the line, the fifth the column,
    // the sixth the offset, and the last two the file and document names.
    for (const char* arg : {"Mine", "#-1", "#1", "", "#7", "1200", "some text", "/a/b.c", "Doc"}) {
        Push(arg);
    }
    ASSERT_EQ(BuiltinAddBookmark(&vm, 9), 0);
    const BookmarkRecord& f = BookmarkAt(1);
    EXPECT_EQ(f.flags, 1);
    EXPECT_EQ(f.line_number, -1);  // empty: the default
    EXPECT_EQ(f.column, 7);
    EXPECT_EQ(f.offset, 1200);
    EXPECT_EQ(*f.file_name, "/a/b.c");
    EXPECT_EQ(*f.document_name, "Doc");

    // Find looks at category 2 by default: "Mine" has only bit 1.
    Push("mine");
    ASSERT_EQ(BuiltinFindBookmark(&vm, 1), 0);
    EXPECT_EQ(PopResult(), -1);
    Push("MINE");
    // Category 1 matches the entry's flags, and "MINE" finds "Mine" because case is ignored; the
    // result is its index, 1, as the second entry added.
    Push("#1");
    ASSERT_EQ(BuiltinFindBookmark(&vm, 2), 0);
    EXPECT_EQ(PopResult(), 1);
    ASSERT_EQ(BuiltinBookmarkCount(&vm, 0), 0);
    EXPECT_EQ(PopResult(), 2);

    // Cleared first, so that the 7 checked below can come only from the delete and not from the
    // adds before it.
    SetUpdateReason(0);
    Push("#0");
    Push("#0");
    ASSERT_EQ(BuiltinDeleteBookmark(&vm, 2), 0);
    EXPECT_EQ(UpdateReason(), 7);
    EXPECT_EQ(BookmarkCount(), 1);
    // With index 0 gone, the second entry has moved down from index 1 to 0.
    EXPECT_EQ(*BookmarkAt(0).name, "Mine");
}

TEST_F(BookmarkBuiltinsTest, InfoFillsTheVariablesGiven) {
    BookmarkRecord entry;
    entry.name = "kept";
    entry.mark = -1;  // no mark: the query says so, but still names the entry
    entry.flags = 5;
    ASSERT_TRUE(AddBookmark(entry));
    // Only three of the output cells are set; the others keep the struct's defaults.
    BookmarkInfoCells cells;
    cells.name = NewCell();
    cells.flags = NewCell();
    cells.line = NewCell();
    Push("#0");
    ASSERT_EQ(BuiltinBookmarkInfo(&vm, 1, cells), 0);
    EXPECT_EQ(PopResult(), kErrInvalidSelectionHandle);
    EXPECT_EQ(Text(cells.name), "kept");
    EXPECT_EQ(Cell(&vm, cells.flags).type, kCellEmpty);  // left alone on an error

    // One entry exists, so index 3 is out of range. The cells are reused from the first query, so
    // the empty name shows that this error overwrites the earlier "kept".
    Push("#3");
    Push("#1");
    ASSERT_EQ(BuiltinBookmarkInfo(&vm, 2, cells), 0);
    EXPECT_EQ(PopResult(), kErrInvalidArgument);
    EXPECT_EQ(Text(cells.name), "");
}

}  // namespace

}  // namespace engine
