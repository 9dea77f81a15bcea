// Long work (a save) keeps the screen alive through the front end's user interface: what needs
// painting is painted while keys and clicks stay queued, in order, for the loop after the work.
#include "pm/frontend/frontend_user_interface.h"

#include "frontend_fixture.h"
#include "winsys/message_loop.h"
#include "winsys/pres_space.h"
#include "winsys/window.h"

namespace {

int g_paints = 0;

pm::MResult CountingProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_PAINT) {
        ++g_paints;
        pm::EndPaint(pm::BeginPaint(hwnd, 0, nullptr));
        return 0;
    }
    return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

class KeepScreenAlive : public FrontendTest {};

TEST_F(KeepScreenAlive, PaintsWhatNeedsPaintingAndLeavesInputQueued) {
    ASSERT_TRUE(pm::RegisterClass("counting", CountingProc, 0, 0));
    const pm::Hwnd window = pm::CreateWindow(pm::kDesktop, "counting", "", pm::WS_VISIBLE, 0, 0,
                                             60, 40, 0, pm::HWND_TOP, 1, nullptr);
    ASSERT_NE(window, 0u);
    Drain();
    g_paints = 0;
    pm::InvalidateRect(window, nullptr, false);
    ASSERT_TRUE(pm::PostMsg(window, pm::WM_CHAR, pm::MakeParam(0, 1), pm::MakeParam('x', 0)));
    ASSERT_TRUE(pm::PostMsg(window, pm::WM_BUTTON1DOWN, pm::MakeParam(5, 5), 0));
    FrontEndUserInterface ui("test", 0);
    ui.KeepScreenAlive();
    EXPECT_EQ(g_paints, 1);
    pm::Rect update;
    EXPECT_FALSE(pm::QueryUpdateRect(window, &update));
    // The input is still there, first to last.
    ASSERT_EQ(pm::QueuedMessageCount(), 2u);
    pm::QueueMessage m;
    ASSERT_TRUE(pm::PeekMsg(&m, 0, 0, 0, true));
    EXPECT_EQ(m.msg, pm::WM_CHAR);
    ASSERT_TRUE(pm::PeekMsg(&m, 0, 0, 0, true));
    EXPECT_EQ(m.msg, pm::WM_BUTTON1DOWN);
}

}  // namespace
