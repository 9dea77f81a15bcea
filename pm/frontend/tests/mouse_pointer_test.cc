// Capture states of window objects, pointer shapes and the restore after the wait pointer, and
// the message pump that stops at input.
#include "pm/frontend/input/mouse_pointer.h"

#include "host_services_fixture.h"
#include "pm/frontend/input/idle_time.h"
#include "winsys/pm_constants.h"

namespace {

// Drives capture, pointer shapes and the message pump on real headless windows, then reads the
// outcome back from the window system and its queue. NewClient supplies bare windows that serve as
// an object's client or as a rival for the capture.
class MousePointer : public HostServicesTest {
  protected:
    pm::Hwnd NewClient() {
        return pm::CreateWindow(pm::kDesktop, "#1", "", pm::WS_VISIBLE, 0, 0, 40, 40, 0,
                                pm::HWND_TOP, 0, nullptr);
    }
};

TEST_F(MousePointer, CaptureStatesTellWhoHoldsTheMouse) {
    WindowRecord* object = NewWindow();
    object->client_handle = NewClient();
    EXPECT_EQ(GetMouseCaptureState(), kCaptureNone);
    CaptureMouseForObject(object);
    EXPECT_EQ(GetMouseCaptureState(), kCaptureForMacro);
    EXPECT_EQ(MacroCaptureObjectId(), object->id);
    pm::SetCapture(NewClient());  // a control takes it away
    EXPECT_EQ(GetMouseCaptureState(), kCaptureByControl);
    // The release comes while another window holds the capture, yet it must clear both the state
    // and the remembered object id.
    ReleaseMouseForObject(object);
    EXPECT_EQ(GetMouseCaptureState(), kCaptureNone);
    EXPECT_EQ(MacroCaptureObjectId(), 0);
}

TEST_F(MousePointer, TheWaitPointerGivesWayOnceTheQueueIsReached) {
    const uint32_t text = pm::QuerySysPointer(pm::SPTR_TEXT);
    pm::SetPointer(text);
    EXPECT_EQ(SetMousePointerShape(kPointerWait), kPointerWait);
    EXPECT_EQ(pm::QueryPointer(), pm::QuerySysPointer(pm::SPTR_WAIT));
    // Emptying the queue ends the wait pointer and brings back the text pointer that was set
    // before it.
    Drain();
    EXPECT_EQ(pm::QueryPointer(), text);
    // Shapes outside the table change nothing.
    for (int32_t index : {12, 242, -1, 256}) {
        EXPECT_EQ(SetMousePointerShape(index), index);
        EXPECT_EQ(pm::QueryPointer(), text);
    }
    SetMousePointerShape(3);
    EXPECT_EQ(pm::QueryPointer(), text);
    SetMousePointerShape(9);
    EXPECT_EQ(pm::QueryPointer(), pm::QuerySysPointer(pm::SPTR_SIZEWE));
    EXPECT_EQ(pm::QueuedMessageCount(), 0u);
}

// A window procedure is a plain function without access to the fixture, so the count is a global
// that the test resets.
int g_posted = 0;
pm::MResult CountProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_USER) ++g_posted;
    return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(MousePointer, ThePumpStopsAtAKeyAndLeavesItQueued) {
    pm::RegisterClass("pump_counter", CountProc, 0, 0);
    const pm::Hwnd w = pm::CreateWindow(pm::kDesktop, "pump_counter", "", pm::WS_VISIBLE, 0, 0,
                                        40, 40, 0, pm::HWND_TOP, 0, nullptr);
    // Injected keys go to the window with the focus.
    pm::SetFocus(w);
    Drain();
    g_posted = 0;
    pm::PostMsg(w, pm::WM_USER, 0, 0);
    pm::InjectChar('k');
    pm::PostMsg(w, pm::WM_USER, 0, 0);
    // The queue holds user message, key, user message. With the flag set, the first is dispatched
    // and the pump stops at the key, so the count is 1 and the second message waits behind it.
    PumpMessages(in.get(), nullptr, true);
    EXPECT_EQ(g_posted, 1);
    pm::QueueMessage m;
    // Peeks without removing, so the key is still queued for the next pump.
    ASSERT_TRUE(pm::PeekMsg(&m, 0, 0, 0, false));
    EXPECT_EQ(m.msg, pm::WM_CHAR);
    // Without the flag everything runs.
    PumpMessages(in.get(), nullptr, false);
    // The count carries on from 1: the second pump passes the key and delivers the remaining user
    // message.
    EXPECT_EQ(g_posted, 2);
    EXPECT_EQ(pm::QueuedMessageCount(), 0u);
}

}  // namespace
