// Drops on the main frame's client: what is accepted, and the vector of full names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend_fixture.h"
#include "pm/frontend/input/drop_files.h"
#include "pm/frontend/windows/main_frame.h"
#include "winsys/drag.h"

namespace {

// DropVectorItem returns the name's length, so each string is built from that count and not from a
// terminator.
std::vector<std::string> Names(const DropVector* v) {
    std::vector<std::string> out;
    char buffer[5000];
    for (int32_t i = 0; i < DropVectorCount(v); ++i) {
        const int32_t n = DropVectorItem(v, i, buffer, sizeof buffer);
        out.emplace_back(buffer, size_t(n));
    }
    return out;
}

// The default operation is a move, so the DO_COPY answer in the drag-over test must come from
// DragDropProc and not from the drag itself.
pm::Hdraginfo Drag(const std::vector<pm::DragItem>& items, uint16_t operation = pm::DO_MOVE) {
    pm::DragInfo info;
    info.operation = operation;
    info.items = items;
    return pm::AllocDragInfo(info);
}

pm::DragItem TextItem() {
    pm::DragItem item;
    item.rendering = "text/plain";
    item.source = "some text";
    return item;
}

// The window is a plain visible one with the default procedure; the tests call DragDropProc on it
// directly, so no frame has to exist.
class DropFilesTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ASSERT_TRUE(pm::RegisterClass("droptarget", pm::DefWindowProc, 0, 0));
        window_ = pm::CreateWindow(pm::kDesktop, "droptarget", "", pm::WS_VISIBLE, 0, 0, 50, 50, 0,
                                   pm::HWND_TOP, 1, nullptr);
        ASSERT_NE(window_, 0u);
    }
    pm::Hwnd window_ = 0;
};

TEST_F(DropFilesTest, FilesAreAcceptedAndOtherThingsRefused) {
    // Both drags hold the same two items. With the file first the drop is accepted, with the text
    // first it is refused.
    const pm::Hdraginfo files = Drag({pm::FileDragItem("/a/b"), TextItem()});
    const pm::MResult yes = DragDropProc(window_, pm::DM_DRAGOVER, files, 0);
    EXPECT_EQ(pm::LowWord(yes), pm::DOR_DROP);
    EXPECT_EQ(pm::HighWord(yes), pm::DO_COPY);
    const pm::Hdraginfo text = Drag({TextItem(), pm::FileDragItem("/a/b")});
    EXPECT_EQ(DragDropProc(window_, pm::DM_DRAGOVER, text, 0), pm::DOR_NEVERDROP);
    EXPECT_EQ(DragDropProc(window_, pm::DM_DRAGOVER, 0, 0), pm::DOR_NEVERDROP);
    pm::FreeDragInfo(files);
    pm::FreeDragInfo(text);
}

TEST_F(DropFilesTest, ADropPostsTheFullNamesInTheItemsOrder) {
    pm::DragItem relative;  // a container without its "/"
    relative.rendering = std::string(pm::kRenderFile);
    relative.container = "/srv/data";
    relative.source = "c d.txt";
    // The slash makes this one character longer than kMaxDragName, so the name must be left out of
    // the vector.
    const std::string too_long = "/" + std::string(pm::kMaxDragName, 'x');
    const pm::Hdraginfo drag =
        Drag({pm::FileDragItem("/home/ann/a.txt"), TextItem(), pm::FileDragItem(too_long),
              relative, pm::FileDragItem("/b")},
             pm::DO_COPY);
    DragDropProc(window_, pm::DM_DROP, drag, 0);
    EXPECT_EQ(pm::AccessDragInfo(drag), nullptr) << "the drag information is freed";
    EXPECT_TRUE(pm::TakeDragOutcome(drag));
    pm::QueueMessage m;
    // The filter takes just this message and removes it. The vector arrives as a pointer in mp1,
    // and the receiver has to release it with FreeDropVector.
    ASSERT_TRUE(pm::PeekMsg(&m, window_, WM_FILES_DROPPED, WM_FILES_DROPPED, true));
    auto* vector = reinterpret_cast<DropVector*>(m.mp1);
    EXPECT_EQ(vector->operation, pm::DO_COPY);
    EXPECT_EQ(Names(vector),
              (std::vector<std::string>{"/home/ann/a.txt", "/srv/data/c d.txt", "/b"}));
    // A buffer too small for a name gets nothing rather than part of it.
    char small[6] = "?????";
    // "/home/ann/a.txt" has 15 characters and cannot fit into 6 bytes; the untouched question
    // marks prove that nothing was written.
    EXPECT_EQ(DropVectorItem(vector, 0, small, sizeof small), 0);
    EXPECT_STREQ(small, "?????");
    // "/b" needs three bytes with its terminator, so the same buffer is large enough here.
    EXPECT_EQ(DropVectorItem(vector, 2, small, sizeof small), 2);
    EXPECT_STREQ(small, "/b");
    // Three names were kept, so the valid indexes are 0 to 2; one past the end and -1 both give 0.
    EXPECT_EQ(DropVectorItem(vector, 3, small, sizeof small), 0);
    EXPECT_EQ(DropVectorItem(vector, -1, small, sizeof small), 0);
    FreeDropVector(vector);
    EXPECT_EQ(DropVectorCount(nullptr), 0);
}

TEST_F(DropFilesTest, ADropWithoutFilesPostsNothing) {
    const pm::Hdraginfo drag = Drag({TextItem()});
    DragDropProc(window_, pm::DM_DROP, drag, 0);
    EXPECT_EQ(pm::AccessDragInfo(drag), nullptr);
    EXPECT_FALSE(pm::TakeDragOutcome(drag));
    const pm::Hdraginfo empty = Drag({});
    // A drag without items still has its information freed, and a zero handle gives a null vector.
    EXPECT_EQ(CollectDroppedFiles(window_, empty), nullptr);
    EXPECT_EQ(pm::AccessDragInfo(empty), nullptr);
    EXPECT_EQ(CollectDroppedFiles(window_, 0), nullptr);
    pm::QueueMessage m;
    EXPECT_FALSE(pm::PeekMsg(&m, window_, WM_FILES_DROPPED, WM_FILES_DROPPED, true));
}

}  // namespace
