/*
 * Checks the captions of buffers: which name is shown, how a path is shortened, how unnamed
 * buffers are numbered and how a caption is copied into a caller's array. The tests set the name
 * fields and the modified flag of buffer records directly, then compare the caption that comes
 * back. An unnamed buffer takes its number when its caption is first asked for, not when it is
 * created, so the order of the BufferCaption calls is part of what is tested.
 */
#include "engine/display/refresh/buffer_caption.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/tests/text_view_fixture.h"

namespace engine {

namespace {

using BufferCaptions = TextViewTest;

// Style 'I' cuts a path to its last part in the cases that start with a drive or with two
// backslashes; the relative path and the one with forward slashes stay whole. The " *" of a
// modified buffer follows the name in either style.
TEST_F(BufferCaptions, NameChoiceMinimisedPathsAndTheModifiedMark) {
    struct Case {
        const char* file;
        char style;
        bool modified;
        std::string caption;
    } const cases[] = {
        {"", 0, true, "Untitled<1> *"},
        {"C:\\src\\main.c", 'I', false, "main.c"},
        {"C:\\src\\main.c", 0, false, "C:\\src\\main.c"},
        {"\\\\server\\share\\a.txt", 'I', true, "a.txt *"},
        {"src\\main.c", 'I', false, "src\\main.c"},  // relative: shown whole
        {"/home/u/notes.txt", 'I', false, "/home/u/notes.txt"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(StoreFileName(&buffer_->file_name, c.file), 0);
        buffer_->modified = c.modified ? 1 : 0;
        EXPECT_EQ(BufferCaption(*buffer_, c.style), c.caption) << c.file;
    }
}

// Unnamed documents count 1, 2, ... whatever buffers the editor holds besides them: a number
// stays with its document, and one given back (its document closed or named) is the next one's.
TEST_F(BufferCaptions, UntitledDocumentsAreNumberedFromOne) {
    // Holds what the end of the test frees. The buffer `second` is kept out because it is freed
    // halfway, and listing it would free it twice.
    std::vector<BufferRecord*> made;
    const auto make = [&] {
        made.push_back(CreateBufferRecord());
        return made.back();
    };
    for (int i = 0; i < 5; ++i) make();  // buffers the editor keeps for itself, never captioned
    BufferRecord* second = CreateBufferRecord();
    BufferRecord* third = make();
    ASSERT_TRUE(second != nullptr && third != nullptr);
    EXPECT_EQ(BufferCaption(*buffer_, 0), "Untitled<1>");
    EXPECT_EQ(BufferCaption(*second, 0), "Untitled<2>");
    EXPECT_EQ(BufferCaption(*third, 0), "Untitled<3>");
    EXPECT_EQ(BufferCaption(*second, 0), "Untitled<2>");
    FreeBufferRecord(second);
    BufferRecord* fourth = make();
    ASSERT_NE(fourth, nullptr);
    // With 1 and 3 still held, the lowest free number is 2, the one `second` gave back.
    EXPECT_EQ(BufferCaption(*fourth, 0), "Untitled<2>");
    ASSERT_EQ(StoreFileName(&buffer_->file_name, "named.txt"), 0);
    EXPECT_EQ(BufferCaption(*buffer_, 0), "named.txt");
    BufferRecord* fifth = make();
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(BufferCaption(*fifth, 0), "Untitled<1>");
    EXPECT_EQ(BufferCaption(*third, 0), "Untitled<3>");
    for (BufferRecord* buffer : made)
        if (buffer != nullptr) FreeBufferRecord(buffer);
}

// A number goes with the buffer that held it: new documents made in the records of closed ones
// count from 1 again, whichever record each is given.
TEST_F(BufferCaptions, ClosedDocumentsLeaveNoNumberToTheirRecordsNextBuffer) {
    // The fixture's buffer gets a name so that it does not hold number 1 itself.
    ASSERT_EQ(StoreFileName(&buffer_->file_name, "named.txt"), 0);
    BufferRecord* first = CreateBufferRecord();
    BufferRecord* second = CreateBufferRecord();
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(BufferCaption(*first, 0), "Untitled<1>");
    EXPECT_EQ(BufferCaption(*second, 0), "Untitled<2>");
    FreeBufferRecord(first);
    FreeBufferRecord(second);
    BufferRecord* again = CreateBufferRecord();
    BufferRecord* more = CreateBufferRecord();
    ASSERT_TRUE(again != nullptr && more != nullptr);
    EXPECT_EQ(BufferCaption(*again, 0), "Untitled<1>");
    EXPECT_EQ(BufferCaption(*more, 0), "Untitled<2>");
    FreeBufferRecord(again);
    FreeBufferRecord(more);
}

TEST_F(BufferCaptions, TheDocumentNameWinsAndTheCopyIsBounded) {
    ASSERT_EQ(StoreFileName(&buffer_->file_name, "file.txt"), 0);
    LstrBuf<16> doc;
    doc.assign("Report");
    buffer_->document_name = doc.get();
    // Five bytes take four characters and the terminating zero, while the length reported is that
    // of the whole caption with its zero: 6 + 1 = 7.
    char out[5];
    int32_t length = 0;
    ASSERT_EQ(NXBUFNAME2CAPTION(0, out, sizeof out, 0, &length), 0);
    EXPECT_EQ(std::string(out), "Repo");
    EXPECT_EQ(length, 7);
    // The record only points at the text in `doc`, so the pointer is cleared before `doc` goes out
    // of scope.
    buffer_->document_name = nullptr;
    EXPECT_EQ(NXBUFNAME2CAPTION(9999, nullptr, 0, 0, &length), kErrNotAllowedOnObject);
}

}  // namespace

}  // namespace engine
