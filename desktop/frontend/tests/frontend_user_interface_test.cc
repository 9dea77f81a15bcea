// Long work (a save) keeps the screen alive through the front end's user interface: what needs
// painting is painted while keys and clicks stay queued, in order, for the loop after the work.
#include "desktop/frontend/frontend_user_interface.h"

#include "frontend_fixture.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

int g_paints = 0;

winsys::MResult CountingProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                             winsys::MParam mp2) {
    if (msg == winsys::WM_PAINT) {
        ++g_paints;
        winsys::EndPaint(winsys::BeginPaint(hwnd, 0, nullptr));
        return 0;
    }
    return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

class KeepScreenAlive : public FrontendTest {};

TEST_F(KeepScreenAlive, PaintsWhatNeedsPaintingAndLeavesInputQueued) {
    ASSERT_TRUE(winsys::RegisterClass("counting", CountingProc, 0, 0));
    const winsys::Hwnd window =
        winsys::CreateWindow(winsys::kDesktop, "counting", "", winsys::WS_VISIBLE, 0, 0, 60, 40, 0,
                             winsys::HWND_TOP, 1, nullptr);
    ASSERT_NE(window, 0u);
    Drain();
    g_paints = 0;
    winsys::InvalidateRect(window, nullptr, false);
    ASSERT_TRUE(winsys::PostMsg(window, winsys::WM_CHAR, winsys::MakeParam(0, 1),
                                winsys::MakeParam('x', 0)));
    ASSERT_TRUE(winsys::PostMsg(window, winsys::WM_BUTTON1DOWN, winsys::MakeParam(5, 5), 0));
    FrontEndUserInterface ui("test", 0);
    ui.KeepScreenAlive();
    EXPECT_EQ(g_paints, 1);
    winsys::Rect update;
    EXPECT_FALSE(winsys::QueryUpdateRect(window, &update));
    // The input is still there, first to last.
    ASSERT_EQ(winsys::QueuedMessageCount(), 2u);
    winsys::QueueMessage m;
    ASSERT_TRUE(winsys::PeekMsg(&m, 0, 0, 0, true));
    EXPECT_EQ(m.msg, winsys::WM_CHAR);
    ASSERT_TRUE(winsys::PeekMsg(&m, 0, 0, 0, true));
    EXPECT_EQ(m.msg, winsys::WM_BUTTON1DOWN);
}

}  // namespace

}  // namespace desktop
