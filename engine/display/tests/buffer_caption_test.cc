#include "engine/display/buffer_caption.h"

#include <string>

#include "common/error_codes.h"
#include "engine/editing/tests/text_view_fixture.h"

namespace {

using BufferCaptions = TextViewTest;

TEST_F(BufferCaptions, NameChoiceMinimisedPathsAndTheModifiedMark) {
    struct Case {
        const char* file;
        char style;
        bool modified;
        std::string caption;
    } const cases[] = {
        {"", 0, true, "Untitled<" + std::to_string(buffer_->id) + "> *"},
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

TEST_F(BufferCaptions, TheDocumentNameWinsAndTheCopyIsBounded) {
    ASSERT_EQ(StoreFileName(&buffer_->file_name, "file.txt"), 0);
    LstrBuf<16> doc;
    doc.assign("Report");
    buffer_->document_name = doc.get();
    char out[5];
    int32_t length = 0;
    ASSERT_EQ(NXBUFNAME2CAPTION(0, out, sizeof out, 0, &length), 0);
    EXPECT_EQ(std::string(out), "Repo");
    EXPECT_EQ(length, 7);
    buffer_->document_name = nullptr;
    EXPECT_EQ(NXBUFNAME2CAPTION(9999, nullptr, 0, 0, &length), kErrNotAllowedOnObject);
}

}  // namespace
