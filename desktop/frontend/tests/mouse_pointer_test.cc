// Capture states of window objects, pointer shapes and the restore after the wait pointer, and
// the message pump that stops at input.
#include "desktop/frontend/input/mouse_pointer.h"

#include "desktop/frontend/input/idle_time.h"
#include "host_services_fixture.h"
#include "winsys/base/constants.h"
#include "winsys/testing/input_testing.h"

namespace desktop {

namespace {

class MousePointer : public HostServicesTest {
  protected:
    // Each call makes another window, so a second one is not the client of the object under test
    // and stands for a foreign control.
    winsys::Hwnd NewClient() {
        return winsys::CreateWindow(winsys::kDesktop, "#1", "", winsys::WS_VISIBLE, 0, 0, 40, 40, 0,
                                    winsys::HWND_TOP, 0, nullptr);
    }
};

TEST_F(MousePointer, CaptureStatesTellWhoHoldsTheMouse) {
    WindowRecord* object = NewWindow();
    object->client_handle = NewClient();
    EXPECT_EQ(GetMouseCaptureState(), kCaptureNone);
    CaptureMouseForObject(object);
    EXPECT_EQ(GetMouseCaptureState(), kCaptureForMacro);
    EXPECT_EQ(MacroCaptureObjectId(), object->id);
    winsys::SetCapture(NewClient());  // a control takes it away
    EXPECT_EQ(GetMouseCaptureState(), kCaptureByControl);
    // The release counts even though another window had taken the capture: the state returns to
    // none and the remembered object id to 0.
    ReleaseMouseForObject(object);
    EXPECT_EQ(GetMouseCaptureState(), kCaptureNone);
    EXPECT_EQ(MacroCaptureObjectId(), 0);
}

TEST_F(MousePointer, TheWaitPointerGivesWayOnceTheQueueIsReached) {
    const uint32_t text = winsys::QuerySysPointer(winsys::SPTR_TEXT);
    // A pointer other than the wait shape is set first, so the restore has something recognisable
    // to go back to.
    winsys::SetPointer(text);
    EXPECT_EQ(SetMousePointerShape(kPointerWait), kPointerWait);
    EXPECT_EQ(winsys::QueryPointer(), winsys::QuerySysPointer(winsys::SPTR_WAIT));
    Drain();
    EXPECT_EQ(winsys::QueryPointer(), text);
    // Shapes outside the table change nothing.
    for (int32_t index : {12, 242, -1, 256}) {
        // The index comes back even when nothing changed, so the result does not tell whether a
        // shape was applied.
        EXPECT_EQ(SetMousePointerShape(index), index);
        EXPECT_EQ(winsys::QueryPointer(), text);
    }
    SetMousePointerShape(3);
    EXPECT_EQ(winsys::QueryPointer(), text);
    SetMousePointerShape(9);
    EXPECT_EQ(winsys::QueryPointer(), winsys::QuerySysPointer(winsys::SPTR_SIZEWE));
    EXPECT_EQ(winsys::QueuedMessageCount(), 0u);
}

// Kept outside the fixture because the window procedure is a plain function with no access to the
// test object.
int g_posted = 0;
winsys::MResult CountProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    if (msg == winsys::WM_USER) ++g_posted;
    return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(MousePointer, ThePumpStopsAtAKeyAndLeavesItQueued) {
    winsys::RegisterClass("pump_counter", CountProc, 0, 0);
    const winsys::Hwnd w =
        winsys::CreateWindow(winsys::kDesktop, "pump_counter", "", winsys::WS_VISIBLE, 0, 0, 40, 40,
                             0, winsys::HWND_TOP, 0, nullptr);
    winsys::SetFocus(w);
    Drain();
    // Cleared after the drain, so only the two messages posted below are counted.
    g_posted = 0;
    winsys::PostMsg(w, winsys::WM_USER, 0, 0);
    // The key sits between the two posted messages: a pump that stops at input counts 1, and the
    // second pump, which takes the key as well, brings the count to 2.
    winsys::InjectChar('k');
    winsys::PostMsg(w, winsys::WM_USER, 0, 0);
    PumpMessages(in.get(), nullptr, true);
    EXPECT_EQ(g_posted, 1);
    winsys::QueueMessage m;
    // Peeks without removing, so the key is still there for the second pump.
    ASSERT_TRUE(winsys::PeekMsg(&m, 0, 0, 0, false));
    EXPECT_EQ(m.msg, winsys::WM_CHAR);
    // Without the flag everything runs.
    PumpMessages(in.get(), nullptr, false);
    EXPECT_EQ(g_posted, 2);
    EXPECT_EQ(winsys::QueuedMessageCount(), 0u);
}

}  // namespace

}  // namespace desktop
