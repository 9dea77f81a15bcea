// The focus moving between a control of a form and an editor window, and back, as the user
// moves it and as the program does: the controls' focus handling and the editor window's report
// to one place, so each object gets each focus event exactly once, lost before got.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "pm/controls/tests/control_windows_fixture.h"
#include "pm/frontend/input/focus_events.h"
#include "pm/frontend/status/status_line.h"
#include "pm/frontend/testing/null_mdi_child_host.h"
#include "pm/frontend/windows/main_frame.h"
#include "pm/frontend/windows/mdi.h"
#include "pm/frontend/windows/mdi_child_window.h"

namespace {

constexpr int32_t kOnGotFocus = 65938;
constexpr int32_t kOnLostFocus = 65939;
using Events = std::vector<std::pair<int32_t, int32_t>>;

// The editor window's host as the program's: the window record comes with the window and the
// focus notices go to the focus events.
class EditorHost : public NullMdiChildHost {
  public:
    WindowRecord* AttachCreatedWindow(pm::Hwnd frame, pm::Hwnd client) override {
        window = AllocWindowRecord();
        window->object_type = kTypeForm;
        window->sibling_next = window->sibling_prev = window;
        window->frame_handle = frame;
        window->client_handle = client;
        SetWindowObjectId(client, window);
        return window;
    }
    void UpdateFocusState(WindowRecord* w, bool gained) override { ::UpdateFocusState(w, gained); }
    WindowRecord* window = nullptr;
};

class ControlAndEditorFocus : public ControlWindows {
  protected:
    WindowRecord* form = nullptr;
    WindowRecord* button = nullptr;
    EditorHost host;
    pm::Hwnd editor_client = 0;

    void SetUp() override {
        ControlWindows::SetUp();
        if (HasFatalFailure()) return;
        LoadTables({"c_any"}, "");
        form = NewObject(kTypeForm, nullptr);
        MakeWindow(form, "nx_form", 10, 10, 200, 150);
        button = NewObject(kTypeCommandButton, form);
        MakeWindow(button, "nx_control", 10, 10, 80, 24, pm::BS_PUSHBUTTON, "OK");

        ResetStatusLine();
        ResetMainFrame();
        SetMdiChildHost(&host);
        ASSERT_EQ(CreateMainFrames(220, 0, 320, 240, 0, 0, 'N'), 0);
        RegisterMdiChildClass();
        const pm::Hwnd child =
            CreateMdiChild(MainFrame().mdi_client, 0, pm::FCF_TITLEBAR, kMdiChildClass, "file.c",
                           0, 0, 200, 120, pm::WS_VISIBLE, 0, nullptr);
        ASSERT_NE(child, 0u);
        ASSERT_NE(host.window, nullptr);
        editor_client = pm::WindowFromId(child, pm::FID_CLIENT);
        pm::SetFocus(button->client_handle);
        Drain();
        env.events.clear();
    }
    void TearDown() override {
        SetCurrentWindow(nullptr);
        if (MainFrame().frame) pm::DestroyWindow(MainFrame().frame);
        if (MainFrame().application_frame) pm::DestroyWindow(MainFrame().application_frame);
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
    pm::SetFocus(editor_client);
    Drain();
    EXPECT_EQ(Taken(), (Events{{button->id, kOnLostFocus}, {editor, kOnGotFocus}}));
    // Activated again as the MDI child while it has the focus: no event.
    pm::SendMsg(editor_client, WM_MDI_ACTIVE_CHILD, 0, editor_client);
    FlushFocusEventsAtRefresh();
    EXPECT_TRUE(Taken().empty());

    pm::SetFocus(button->client_handle);
    Drain();
    EXPECT_EQ(Taken(), (Events{{editor, kOnLostFocus}, {button->id, kOnGotFocus}}));
    // Activated as the MDI child without the focus: still no event.
    pm::SendMsg(editor_client, WM_MDI_ACTIVE_CHILD, 0, editor_client);
    FlushFocusEventsAtRefresh();
    EXPECT_TRUE(Taken().empty());
}

TEST_F(ControlAndEditorFocus, EachEventOnceAsTheProgramMovesTheFocusThereAndBack) {
    const int32_t editor = host.window->id;
    SetCurrentWindow(host.window);
    SendFocusChangeEvents();
    EXPECT_EQ(pm::QueryFocus(), editor_client);
    FlushFocusEventsAtRefresh();
    EXPECT_EQ(Taken(), (Events{{button->id, kOnLostFocus}, {editor, kOnGotFocus}}));

    SetCurrentWindow(button);
    SendFocusChangeEvents();
    EXPECT_EQ(pm::QueryFocus(), pm::Hwnd(button->client_handle));
    FlushFocusEventsAtRefresh();
    EXPECT_EQ(Taken(), (Events{{editor, kOnLostFocus}, {button->id, kOnGotFocus}}));
    EXPECT_EQ(FocusEvents().last_got_id, button->id);
    EXPECT_EQ(FocusEvents().source, kFocusByUser);
}

}  // namespace
