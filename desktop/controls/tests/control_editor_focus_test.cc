// The focus moving between a control of a form and an editor window, and back, as the user
// moves it and as the program does: the controls' focus handling and the editor window's report
// to one place, so each object gets each focus event exactly once, lost before got.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "desktop/controls/tests/control_windows_fixture.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/testing/null_mdi_child_host.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/mdi_child_window.h"

namespace desktop {

namespace {

constexpr int32_t kOnGotFocus = 65938;
constexpr int32_t kOnLostFocus = 65939;
using Events = std::vector<std::pair<int32_t, int32_t>>;

// The editor window's host as the program's: the window record comes with the window and the
// focus notices go to the focus events.
class EditorHost : public NullMdiChildHost {
  public:
    WindowRecord* AttachCreatedWindow(winsys::Hwnd frame, winsys::Hwnd client) override {
        window = AllocWindowRecord();
        window->object_type = kTypeForm;
        window->sibling_next = window->sibling_prev = window;
        window->frame_handle = frame;
        window->client_handle = client;
        SetWindowObjectId(client, window);
        return window;
    }
    void UpdateFocusState(WindowRecord* w, bool gained) override { desktop::UpdateFocusState(w, gained); }
    WindowRecord* window = nullptr;
};

class ControlAndEditorFocus : public ControlWindows {
  protected:
    WindowRecord* form = nullptr;
    WindowRecord* button = nullptr;
    EditorHost host;
    winsys::Hwnd editor_client = 0;

    void SetUp() override {
        ControlWindows::SetUp();
        if (HasFatalFailure()) return;
        LoadTables({"c_any"}, "");
        form = NewObject(kTypeForm, nullptr);
        MakeWindow(form, "nx_form", 10, 10, 200, 150);
        button = NewObject(kTypeCommandButton, form);
        MakeWindow(button, "nx_control", 10, 10, 80, 24, winsys::BS_PUSHBUTTON, "OK");

        ResetStatusLine();
        ResetMainFrame();
        SetMdiChildHost(&host);
        ASSERT_EQ(CreateMainFrames(220, 0, 320, 240, 0, 0, 'N'), 0);
        RegisterMdiChildClass();
        const winsys::Hwnd child =
            CreateMdiChild(MainFrame().mdi_client, 0, winsys::FCF_TITLEBAR, kMdiChildClass,
                           "file.c", 0, 0, 200, 120, winsys::WS_VISIBLE, 0, nullptr);
        ASSERT_NE(child, 0u);
        ASSERT_NE(host.window, nullptr);
        editor_client = winsys::WindowFromId(child, winsys::FID_CLIENT);
        winsys::SetFocus(button->client_handle);
        Drain();
        env.events.clear();
    }
    void TearDown() override {
        SetCurrentWindow(nullptr);
        if (MainFrame().frame) winsys::DestroyWindow(MainFrame().frame);
        if (MainFrame().application_frame) winsys::DestroyWindow(MainFrame().application_frame);
        if (host.window != nullptr) FreeWindowRecord(host.window);
        SetMdiChildHost(nullptr);
        ResetMainFrame();
        ResetStatusLine();
        ControlWindows::TearDown();
    }
    // The events raised since the last call.
    Events Taken() { return std::exchange(env.events, {}); }
};

TEST_F(ControlAndEditorFocus, EachEventOnceAsTheUserMovesTheFocusThereAndBack) {
    const int32_t editor = host.window->id;
    winsys::SetFocus(editor_client);
    Drain();
    EXPECT_EQ(Taken(), (Events{{button->id, kOnLostFocus}, {editor, kOnGotFocus}}));
    // Activated again as the MDI child while it has the focus: no event.
    winsys::SendMsg(editor_client, WM_MDI_ACTIVE_CHILD, 0, editor_client);
    FlushFocusEventsAtRefresh();
    EXPECT_TRUE(Taken().empty());

    winsys::SetFocus(button->client_handle);
    Drain();
    EXPECT_EQ(Taken(), (Events{{editor, kOnLostFocus}, {button->id, kOnGotFocus}}));
    // Activated as the MDI child without the focus: still no event.
    winsys::SendMsg(editor_client, WM_MDI_ACTIVE_CHILD, 0, editor_client);
    FlushFocusEventsAtRefresh();
    EXPECT_TRUE(Taken().empty());
}

TEST_F(ControlAndEditorFocus, EachEventOnceAsTheProgramMovesTheFocusThereAndBack) {
    const int32_t editor = host.window->id;
    SetCurrentWindow(host.window);
    SendFocusChangeEvents();
    EXPECT_EQ(winsys::QueryFocus(), editor_client);
    FlushFocusEventsAtRefresh();
    EXPECT_EQ(Taken(), (Events{{button->id, kOnLostFocus}, {editor, kOnGotFocus}}));

    SetCurrentWindow(button);
    SendFocusChangeEvents();
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(button->client_handle));
    FlushFocusEventsAtRefresh();
    EXPECT_EQ(Taken(), (Events{{editor, kOnLostFocus}, {button->id, kOnGotFocus}}));
    EXPECT_EQ(FocusEvents().last_got_id, button->id);
    EXPECT_EQ(FocusEvents().source, kFocusByUser);
}

}  // namespace

}  // namespace desktop
