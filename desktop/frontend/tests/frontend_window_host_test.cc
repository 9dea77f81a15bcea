// The engine's window host over MDI child frames.
#include "desktop/frontend/frontend_window_host.h"

#include "engine/editing/buffer_record.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "frontend_fixture.h"
#include "winsys/base/constants.h"

namespace desktop {

namespace {

winsys::MResult MainClientProc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2) {
    return MainClientMdiDefault(h, msg, mp1, mp2);
}

winsys::MResult EditorClientProc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2) {
    return MdiChildClientDefault(h, msg, mp1, mp2);
}

// Builds a main frame with an MDI client inside its client window, and three engine window
// records. The records have no windows of their own until a test asks the host for one.
class FrontEndWindowHostTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ASSERT_TRUE(
            RegisterWindowClass("nx_main", MainClientProc, g_window_words.object_offset + 4, 4));
        const winsys::Hwnd main =
            CreateStdWindow(kCreateFrame, 0x3B, "nx_main", "Norvex", winsys::WS_VISIBLE, 0, 0, 320,
                            240, 0, 0, nullptr, nullptr);
        ASSERT_NE(main, 0u);
        main_client = winsys::WindowFromId(main, winsys::FID_CLIENT);
        mdi = CreateMdiClient(main_client, 16000, 0);
        ASSERT_NE(mdi, 0u);
        for (WindowRecord*& w : windows) {
            w = AllocWindowRecord();
            ASSERT_NE(w, nullptr);
        }
        // One ring: 0 -> 1 (hidden) -> 2 -> 0.
        for (size_t i = 0; i < 3; ++i) {
            // The modulo closes the ring: for i = 2 the next index is (2 + 1) % 3 = 0, so the last
            // record points on to the first and the first back to the last.
            windows[i]->sibling_next = windows[(i + 1) % 3];
            windows[(i + 1) % 3]->sibling_prev = windows[i];
        }
        windows[1]->window_flags |= kWindowHidden;
    }
    void TearDown() override {
        for (WindowRecord* w : windows) {
            // Entries are still null if SetUp stopped before it allocated them. The records belong
            // to the engine's process-wide table, so they must be given back here.
            if (w) FreeWindowRecord(w);
        }
        FrontendTest::TearDown();
    }

    FrontEndWindowHost host;
    winsys::Hwnd main_client = 0;
    winsys::Hwnd mdi = 0;
    WindowRecord* windows[3] = {};
};

// kMdiChildClass is not registered in this test. The host still answers 0, its success value, and
// the zero frame handle tells that no window was made.
TEST_F(FrontEndWindowHostTest, WithoutTheEditorClassARecordLivesWithoutAWindow) {
    host.SetMainClient(main_client);
    BufferRecord buffer{};
    EXPECT_EQ(host.CreateViewWindow(windows[0], &buffer), 0);
    EXPECT_EQ(windows[0]->frame_handle, 0u);
}

TEST_F(FrontEndWindowHostTest, AnEditorWindowGetsACaptionedChildFrameAndLosesItAgain) {
    ASSERT_TRUE(
        RegisterWindowClass(kMdiChildClass, EditorClientProc, g_window_words.object_offset + 4, 4));
    host.SetMainClient(main_client);
    BufferRecord buffer{};
    buffer.file_name.assign("/home/u/notes.txt");
    ASSERT_EQ(host.CreateViewWindow(windows[0], &buffer), 0);
    // Keep a copy of the handle: destroying the window sets the record's own to 0, and IsWindow
    // needs the old value afterwards.
    const winsys::Hwnd frame = winsys::Hwnd(windows[0]->frame_handle);
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(winsys::GetParent(frame), mdi);
    EXPECT_EQ(winsys::GetWindowText(frame), "/home/u/notes.txt");
    EXPECT_EQ(winsys::WindowFromId(frame, winsys::FID_CLIENT),
              winsys::Hwnd(windows[0]->client_handle));
    EXPECT_TRUE(winsys::IsWindowVisible(frame));
    EXPECT_EQ(host.DestroyObjectWindow(windows[0]), 0);
    EXPECT_FALSE(winsys::IsWindow(frame));
    EXPECT_EQ(windows[0]->frame_handle, 0u);
}

TEST_F(FrontEndWindowHostTest, SteppingPassesOverOneHiddenSibling) {
    // Forward from 0 comes 1, which is hidden, so the step lands on 2. Backward from 2 passes over
    // 1 in the same way, and forward from 2 wraps round to 0 with nothing to skip.
    EXPECT_EQ(AdjacentMdiSibling(windows[0], true), windows[2]);
    EXPECT_EQ(AdjacentMdiSibling(windows[2], false), windows[0]);
    EXPECT_EQ(AdjacentMdiSibling(windows[2], true), windows[0]);
    EXPECT_EQ(host.AdjacentMdiChildId(windows[0]->id, true), windows[2]->id);
    EXPECT_EQ(host.AdjacentMdiChildId(4711, true), 0);
}

}  // namespace

}  // namespace desktop
