/*
 * Follows bookmarks through their life: they are added on a selection mark, found by name and flag
 * bits, described while their buffer is open, and kept or dropped when it closes. A kept bookmark
 * holds a saved place until RestoreBookmarks puts its mark back into a buffer with the same file
 * name. Each test works on forty numbered lines, so the expected line texts and offsets can be
 * worked out from the line number.
 */
#include "engine/editing/selections/bookmarks.h"

#include <string>

#include "common/error_codes.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selections.h"
#include "text_view_fixture.h"

namespace engine {

namespace {

class Bookmarks : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        ASSERT_EQ(InitSelections(), 0);
        ClearBookmarks();
        std::string text;
        for (int i = 1; i <= 40; ++i) text += "line number " + std::to_string(i) + "\n";
        Load(text);
        // RestoreBookmarks matches entries to buffers by this name, so the tests of reattaching
        // depend on it.
        ASSERT_EQ(StoreFileName(&buffer_->file_name, "/work/notes.txt"), 0);
    }
    // The rest of the list moves down after each delete, so deleting entry 0 until the count is
    // zero empties it. This comes before EndSelections because the entries hold selection handles,
    // which are freed along with them.
    void TearDown() override {
        while (BookmarkCount() > 0) DeleteBookmark(0, true);
        EndSelections();
        TextViewTest::TearDown();
    }
    // A bookmark on line n, 0-based column c.
    int32_t MarkAt(int32_t n, int32_t c, const char* name, int32_t flags = kBookmarkAddFlags) {
        // The bookmark keeps the handle of this selection, so the mark must stay allocated as long
        // as the entry refers to it.
        const int32_t mark = AllocSelection(true);
        EXPECT_GE(mark, 0);
        GoLine(n, 0, c);
        EXPECT_EQ(SelectAtCursor(mark, kSelectionChar, 0), 0);
        BookmarkRecord entry;
        if (name != nullptr) entry.name = name;
        entry.mark = mark;
        entry.flags = flags;
        EXPECT_TRUE(AddBookmark(entry));
        return mark;
    }
    bool Shown(int32_t mark) { return SelectionBegin(mark)->selection_type != 0; }
};

TEST_F(Bookmarks, FindGoesByMaskAndNameAndDeleteMovesTheRestDown) {
    MarkAt(3, 0, "Alpha", 1);
    MarkAt(4, 0, "alpha", 2);
    MarkAt(5, 0, nullptr, 2);
    // The entry must share a bit with the mask and its name must match without regard to case. An
    // empty name finds the entry that has none, here entry 2, and a mask of -1 leaves the name
    // alone to decide.
    EXPECT_EQ(FindBookmark("ALPHA", kBookmarkFindMask), 1);  // entry 0 has only bit 1
    EXPECT_EQ(FindBookmark("ALPHA", 1), 0);
    EXPECT_EQ(FindBookmark("", kBookmarkFindMask), 2);
    EXPECT_EQ(FindBookmark("beta", -1), -1);
    const int32_t second_mark = BookmarkAt(1).mark;
    const int32_t first_mark = BookmarkAt(0).mark;
    DeleteBookmark(0, true);
    EXPECT_EQ(BookmarkCount(), 2);
    EXPECT_EQ(BookmarkAt(0).mark, second_mark);
    // Passing true to DeleteBookmark freed the mark too, so its old handle is refused.
    EXPECT_EQ(CheckSelectionHandle(first_mark, true), kErrInvalidSelectionHandle);
    DeleteBookmark(7, true);  // outside the list: nothing
    EXPECT_EQ(BookmarkCount(), 2);
}

TEST_F(Bookmarks, InfoComesFromTheMarkWhileItsBufferIsOpen) {
    MarkAt(12, 5, "here");
    BookmarkInfo info;
    ASSERT_EQ(GetBookmarkInfo(0, true, &info), 0);
    EXPECT_EQ(info.name, "here");
    EXPECT_EQ(info.buffer_id, buffer_->id);
    EXPECT_EQ(info.line_number, 12);
    // Columns are reported from 1, while MarkAt takes them from 0: 5 becomes 6.
    EXPECT_EQ(info.column, 6);
    EXPECT_EQ(info.line_text, "line number 12");
    EXPECT_EQ(info.file_name, "/work/notes.txt");
    int64_t offset = 0;
    for (int i = 1; i < 12; ++i) offset += int64_t(("line number " + std::to_string(i) + "\n").size());
    EXPECT_EQ(info.offset, offset);
    EXPECT_EQ(GetBookmarkInfo(1, true, &info), kErrInvalidArgument);

    BookmarkRecord bad;
    bad.mark = 9999;
    // AddBookmark accepts a handle that was never allocated; the error comes out when the entry's
    // info is asked for.
    ASSERT_TRUE(AddBookmark(bad));
    EXPECT_EQ(GetBookmarkInfo(1, true, &info), kErrInvalidSelectionHandle);
}

TEST_F(Bookmarks, LongLinesGiveTheirFirst1023Bytes) {
    Load(std::string(3000, 'x') + "\nshort\n");
    MarkAt(1, 0, "long");
    EXPECT_EQ(GetMarkLineText(BookmarkAt(0).mark, kBookmarkTextMax), std::string(1023, 'x'));
}

// Closing the buffer with the keep bits saves the place; showing the file again puts the same
// mark back on the saved line and column, or at the saved offset when the line is -1.
TEST_F(Bookmarks, KeptBookmarksReattachByLineOrByOffset) {
    ui_.option_word = 0x8000;
    const int32_t by_line = MarkAt(20, 3, "by line");
    const int32_t by_offset = MarkAt(30, 0, "by offset");
    // Puts the cursor away from both marks, so that the check after the restore can tell that it
    // was brought back.
    GoLine(2, 0, 0);
    DropBufferSelections(buffer_);
    ASSERT_EQ(BookmarkCount(), 2);
    EXPECT_FALSE(Shown(by_line));
    BookmarkInfo info;
    // The error says that the mark selects nothing now, but the info is still filled in, from the
    // saved place, with -1 as the buffer.
    ASSERT_EQ(GetBookmarkInfo(0, true, &info), kErrTextNotSelected);
    EXPECT_EQ(info.buffer_id, -1);
    EXPECT_EQ(info.line_number, 20);
    EXPECT_EQ(info.column, 4);
    EXPECT_EQ(info.line_text, "line number 20");
    // The second entry goes by its offset: its line is forgotten.
    ASSERT_EQ(GetBookmarkInfo(1, true, &info), kErrTextNotSelected);
    BookmarkRecord offset_only = BookmarkAt(1);
    offset_only.line_number = -1;
    // False removes the entry and leaves its mark allocated, since the changed copy added next
    // carries the same handle.
    DeleteBookmark(1, false);
    ASSERT_TRUE(AddBookmark(offset_only));

    RestoreBookmarks(0, kBookmarkRestoreMask);
    ASSERT_TRUE(Shown(by_line));
    ASSERT_TRUE(Shown(by_offset));
    EXPECT_EQ(ViewLine(), 2);  // the cursor is back where it was
    ASSERT_EQ(GetBookmarkInfo(0, true, &info), 0);
    EXPECT_EQ(info.line_number, 20);
    EXPECT_EQ(info.column, 4);
    ASSERT_EQ(GetBookmarkInfo(1, true, &info), 0);
    EXPECT_EQ(info.line_number, 30);
}

TEST_F(Bookmarks, AnotherFileDoesNotTakeThem) {
    ui_.option_word = 0x8000;
    const int32_t mark = MarkAt(20, 3, "b");
    DropBufferSelections(buffer_);
    // The names differ in case only, which is enough to make it another file.
    ASSERT_EQ(StoreFileName(&buffer_->file_name, "/work/NOTES.TXT"), 0);
    RestoreBookmarks(0, kBookmarkRestoreMask);
    EXPECT_FALSE(Shown(mark));
    ASSERT_EQ(StoreFileName(&buffer_->file_name, "/work/notes.txt"), 0);
    RestoreBookmarks(0, 1);  // the entry's category 3 shares bit 1
    EXPECT_TRUE(Shown(mark));
}

TEST_F(Bookmarks, ClosingWithoutTheKeepBitsDropsThem) {
    ui_.option_word = 0;
    const int32_t mark = MarkAt(20, 3, "gone");
    DropBufferSelections(buffer_);
    EXPECT_EQ(BookmarkCount(), 0);
    EXPECT_EQ(CheckSelectionHandle(mark, true), kErrInvalidSelectionHandle);
}

}  // namespace

}  // namespace engine
