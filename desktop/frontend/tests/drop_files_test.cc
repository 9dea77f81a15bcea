// Drops on the main frame's client: what is accepted, and the vector of full names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "desktop/frontend/input/drop_files.h"
#include "desktop/frontend/windows/main_frame.h"
#include "frontend_fixture.h"
#include "winsys/base/drag.h"

namespace desktop {

namespace {

// Reads the names back by the length DropVectorItem() returns. A name too long for the buffer
// would show up as an empty string, since the length is then 0.
std::vector<std::string> Names(const DropVector* v) {
    std::vector<std::string> out;
    char buffer[5000];
    for (int32_t i = 0; i < DropVectorCount(v); ++i) {
        const int32_t n = DropVectorItem(v, i, buffer, sizeof buffer);
        out.emplace_back(buffer, size_t(n));
    }
    return out;
}

// The default operation is a move, so a test can see that the answer is a copy whatever the drag
// proposed. The caller frees the handle unless a drop consumes it.
winsys::Hdraginfo Drag(const std::vector<winsys::DragItem>& items,
                       uint16_t operation = winsys::DO_MOVE) {
    winsys::DragInfo info;
    info.operation = operation;
    info.items = items;
    return winsys::AllocDragInfo(info);
}

winsys::DragItem TextItem() {
    winsys::DragItem item;
    item.rendering = "text/plain";
    item.source = "some text";
    return item;
}

// The target window uses the default procedure and the tests call DragDropProc() themselves, so a
// posted WM_FILES_DROPPED stays in the queue until a test peeks for it.
class DropFilesTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ASSERT_TRUE(winsys::RegisterClass("droptarget", winsys::DefWindowProc, 0, 0));
        window_ = winsys::CreateWindow(winsys::kDesktop, "droptarget", "", winsys::WS_VISIBLE, 0, 0,
                                       50, 50, 0, winsys::HWND_TOP, 1, nullptr);
        ASSERT_NE(window_, 0u);
    }
    winsys::Hwnd window_ = 0;
};

// The first item decides: the same two kinds of item are accepted with the file in front and
// refused with the text in front. An accepting answer carries the verdict in the low word and the
// operation in the high word. A null handle is refused too.
TEST_F(DropFilesTest, FilesAreAcceptedAndOtherThingsRefused) {
    const winsys::Hdraginfo files = Drag({winsys::FileDragItem("/a/b"), TextItem()});
    const winsys::MResult yes = DragDropProc(window_, winsys::DM_DRAGOVER, files, 0);
    EXPECT_EQ(winsys::LowWord(yes), winsys::DOR_DROP);
    EXPECT_EQ(winsys::HighWord(yes), winsys::DO_COPY);
    const winsys::Hdraginfo text = Drag({TextItem(), winsys::FileDragItem("/a/b")});
    EXPECT_EQ(DragDropProc(window_, winsys::DM_DRAGOVER, text, 0), winsys::DOR_NEVERDROP);
    EXPECT_EQ(DragDropProc(window_, winsys::DM_DRAGOVER, 0, 0), winsys::DOR_NEVERDROP);
    winsys::FreeDragInfo(files);
    winsys::FreeDragInfo(text);
}

TEST_F(DropFilesTest, ADropPostsTheFullNamesInTheItemsOrder) {
    winsys::DragItem relative;  // a container without its "/"
    relative.rendering = std::string(winsys::kRenderFile);
    relative.container = "/srv/data";
    relative.source = "c d.txt";
    // With the slash this is one character longer than kMaxDragName, so the item is left out while
    // its neighbors are kept.
    const std::string too_long = "/" + std::string(winsys::kMaxDragName, 'x');
    const winsys::Hdraginfo drag =
        Drag({winsys::FileDragItem("/home/ann/a.txt"), TextItem(), winsys::FileDragItem(too_long),
              relative, winsys::FileDragItem("/b")},
             winsys::DO_COPY);
    DragDropProc(window_, winsys::DM_DROP, drag, 0);
    EXPECT_EQ(winsys::AccessDragInfo(drag), nullptr) << "the drag information is freed";
    // The outcome can still be asked for by handle after the drag information itself is gone.
    EXPECT_TRUE(winsys::TakeDragOutcome(drag));
    winsys::QueueMessage m;
    // Peeking with removal hands the vector in mp1 to the test, which must release it with
    // FreeDropVector().
    ASSERT_TRUE(winsys::PeekMsg(&m, window_, WM_FILES_DROPPED, WM_FILES_DROPPED, true));
    auto* vector = reinterpret_cast<DropVector*>(m.mp1);
    EXPECT_EQ(vector->operation, winsys::DO_COPY);
    EXPECT_EQ(Names(vector),
              (std::vector<std::string>{"/home/ann/a.txt", "/srv/data/c d.txt", "/b"}));
    // A buffer too small for a name gets nothing rather than part of it.
    char small[6] = "?????";
    // The first name has 15 characters and the buffer holds 6 bytes, so the length is 0 and the
    // old contents stay.
    EXPECT_EQ(DropVectorItem(vector, 0, small, sizeof small), 0);
    EXPECT_STREQ(small, "?????");
    EXPECT_EQ(DropVectorItem(vector, 2, small, sizeof small), 2);
    EXPECT_STREQ(small, "/b");
    // Three names were kept, so indexes 0 to 2 are valid; 3 and -1 both give 0.
    EXPECT_EQ(DropVectorItem(vector, 3, small, sizeof small), 0);
    EXPECT_EQ(DropVectorItem(vector, -1, small, sizeof small), 0);
    FreeDropVector(vector);
    EXPECT_EQ(DropVectorCount(nullptr), 0);
}

// A drop that yields no file still frees the drag information, but its outcome is false.
// Collecting from an empty drag or a null handle gives no vector, and the last check finds no
// message after all these calls.
TEST_F(DropFilesTest, ADropWithoutFilesPostsNothing) {
    const winsys::Hdraginfo drag = Drag({TextItem()});
    DragDropProc(window_, winsys::DM_DROP, drag, 0);
    EXPECT_EQ(winsys::AccessDragInfo(drag), nullptr);
    EXPECT_FALSE(winsys::TakeDragOutcome(drag));
    const winsys::Hdraginfo empty = Drag({});
    EXPECT_EQ(CollectDroppedFiles(window_, empty), nullptr);
    EXPECT_EQ(winsys::AccessDragInfo(empty), nullptr);
    EXPECT_EQ(CollectDroppedFiles(window_, 0), nullptr);
    winsys::QueueMessage m;
    EXPECT_FALSE(winsys::PeekMsg(&m, window_, WM_FILES_DROPPED, WM_FILES_DROPPED, true));
}

}  // namespace

}  // namespace desktop
