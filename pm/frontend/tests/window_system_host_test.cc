/*
 * Runs the window-system host against two live frames and checks each effect by asking the window
 * system itself. The fixture makes the frames and ties each one to a window record, since the
 * host's calls name windows by record. The tests then cover font realisation, window lookup,
 * order, size and state, point mapping, held keys and single steps of the message loop. Steps
 * within a test build on each other: each z-order or state check starts from what the call before
 * it left.
 */
#include "pm/frontend/window_system_host.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/modules/default_fonts.h"
#include "frontend_fixture.h"
#include "pm/frontend/fonts/font_translation.h"
#include "pm/frontend/windows/window_geometry.h"
#include "pm/frontend/windows/window_state.h"
#include "winsys/font.h"
#include "winsys/frame.h"
#include "winsys/input.h"

namespace {

// Built-in faces are asked for first and outline faces only when there is none. The outline list
// is searched for the exact name, so a difference in case counts as a miss.
bool MachineHasFace(const std::string& face) {
    if (!pm::QueryFonts(face).empty()) return true;  // a built-in face
    const std::vector<std::string> outline = pm::QueryOutlineFaces();
    return std::find(outline.begin(), outline.end(), face) != outline.end();
}

class WindowSystemHostTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // A failed fatal assertion in the base SetUp ends only that function, so it has to be
        // asked for here before windows are made.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(RegisterWindowClass("nx_client", DefaultWindowProc, ObjectWordOffset + 4, 4));
        for (int i = 0; i < 2; ++i) {
            // The frames stand at x 20 and x 120, both 200 by 150, so they overlap. The size test
            // below expects exactly these numbers.
            frames[i] =
                CreateStdWindow(kCreateFrame, 0x3B, "nx_client", i == 0 ? "First" : "Second",
                                pm::WS_VISIBLE, 20 + 100 * i, 30, 200, 150, 0, 7, nullptr, nullptr);
            ASSERT_NE(frames[i], 0u);
            objects[i] = AllocWindowRecord();
            objects[i]->frame_handle = uint32_t(frames[i]);
            objects[i]->client_handle = uint32_t(pm::WindowFromId(frames[i], pm::FID_CLIENT));
        }
    }
    void TearDown() override {
        for (WindowRecord* w : objects) FreeWindowRecord(w);
        // The font test adds a translation to a table that outlives the fixture; without the reset
        // it would carry over into later tests.
        ResetFontTranslations();
        FrontendTest::TearDown();
    }

    // The place of a desktop child in the z-order, 0 the top.
    static int ZIndex(pm::Hwnd window) {
        // Walks down from the top child and counts the steps, so a smaller index is nearer the
        // top. A window that is no child of the desktop gives -1.
        int n = 0;
        for (pm::Hwnd w = pm::QueryWindow(pm::kDesktop, pm::Relation::kTop); w;
             w = pm::QueryWindow(w, pm::Relation::kNext), ++n) {
            if (w == window) return n;
        }
        return -1;
    }

    FrontEndWindowSystem host;
    pm::Hwnd frames[2] = {};
    WindowRecord* objects[2] = {};
};

// Every face the default-font table starts with, and a face the ini file translates, is
// realised in a face this machine has.
TEST_F(WindowSystemHostTest, DefaultFacesBecomeFacesThisMachineHas) {
    ResetDefaultFonts();
    for (int number : {2, 5, 6, 7, 15}) {
        int32_t size = FindDefaultFont(number)->size;
        const std::string face = RealisedDefaultFace(FindDefaultFont(number)->face, &size);
        EXPECT_TRUE(MachineHasFace(face)) << number << " " << face;
        EXPECT_EQ(size, FindDefaultFont(number)->size) << "the system names keep their size";
    }
    const std::vector<std::string> outline = pm::QueryOutlineFaces();
    if (outline.empty()) GTEST_SKIP() << "no outline fonts on this machine";
    // The translation is entered with 120 and comes back as size 12 in place of the 10 passed in,
    // so the table counts in tenths.
    ASSERT_EQ(AddFontTranslation(0, "Tms Rmn", 0, outline.front().c_str(), 120), 0);
    int32_t size = 10;
    // The expected name is cut to kFaceNameBytes - 1 characters, which leaves one byte for the
    // terminator.
    EXPECT_EQ(RealisedDefaultFace("Tms Rmn", &size), outline.front().substr(0, kFaceNameBytes - 1));
    EXPECT_EQ(size, 12);
}

TEST_F(WindowSystemHostTest, WindowsAreFoundOrderedSizedAndMapped) {
    EXPECT_EQ(host.ActivateWindowByTitle("Second", ""), 0);
    EXPECT_EQ(host.ActivateWindowByTitle("Third", ""), kErrStringNotFound);

    ScreenRect r;
    ASSERT_TRUE(host.TopWindowRect(objects[1], &r));
    EXPECT_EQ(r.width, 200);
    EXPECT_EQ(r.height, 150);

    // A point of the first client, on the screen and in the second client.
    int32_t x = 10, y = 10;
    // A null record stands for the screen. The point goes from client 0 to the screen, on to
    // client 1 and back to client 0, so it must end at 10, 10 again.
    host.MapPoint(objects[0], nullptr, &x, &y);
    TopDownRect client;
    GetWindowScreenRect(pm::Hwnd(objects[0]->client_handle), &client);
    EXPECT_EQ(x, client.left + 10);
    EXPECT_EQ(y, client.top + 10);
    host.MapPoint(nullptr, objects[1], &x, &y);
    host.MapPoint(objects[1], objects[0], &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);

    host.SetFrameZOrder(objects[0], true);
    EXPECT_GT(ZIndex(frames[0]), ZIndex(frames[1]));
    host.PlaceWindowBehind(objects[1], objects[0], false);
    EXPECT_LT(ZIndex(frames[0]), ZIndex(frames[1]));
    // With no window to go behind, the frame goes above the other one.
    host.PlaceWindowBehind(objects[1], nullptr, false);
    EXPECT_GT(ZIndex(frames[0]), ZIndex(frames[1]));

    // The requested number and the reported state are separate codes: requests 1 and 4 both end as
    // kWindowStateRestored, and 4 does so from the hidden state.
    host.SetWindowState(objects[0], 3);
    EXPECT_EQ(host.WindowState(objects[0]), 3);
    host.SetWindowState(objects[0], 1);
    EXPECT_EQ(host.WindowState(objects[0]), kWindowStateRestored);
    host.SetWindowState(objects[0], 0);
    EXPECT_EQ(host.WindowState(objects[0]), kWindowStateHidden);
    host.SetWindowState(objects[0], 4);
    EXPECT_EQ(host.WindowState(objects[0]), kWindowStateRestored);
}

TEST_F(WindowSystemHostTest, KeysAndTheMessageLoop) {
    pm::KeyEvent ctrl;
    ctrl.virtualKey = pm::VK_CTRL;
    ctrl.scanCode = 29;  // the left Ctrl key
    pm::InjectKey(ctrl);
    EXPECT_TRUE(host.IsKeyDown(HeldKey::kCtrl));
    EXPECT_FALSE(host.IsKeyDown(HeldKey::kShift));
    ctrl.release = true;
    pm::InjectKey(ctrl);
    EXPECT_FALSE(host.IsKeyDown(HeldKey::kCtrl));
    // The queue is emptied here so that the steps below meet the messages they post themselves.
    Drain();

    ASSERT_TRUE(pm::PostMsg(frames[0], pm::WM_USER, 0, 0));
    EXPECT_TRUE(host.RunMessageLoopStep());
    ASSERT_TRUE(pm::PostMsg(0, pm::WM_QUIT, 0, 0));
    EXPECT_FALSE(host.RunMessageLoopStep());
    pm::QueueMessage m;
    ASSERT_TRUE(pm::PeekMsg(&m, 0, 0, 0, true));
    EXPECT_EQ(m.msg, pm::WM_QUIT) << "the quit stays for the main loop";
}

}  // namespace
