#include "desktop/frontend/windows/mdi_child_window.h"

#include <string>
#include <vector>

#include "desktop/frontend/input/input_dispatch.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/testing/null_input_dispatch_host.h"
#include "desktop/frontend/testing/null_mdi_child_host.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/testing/menus_testing.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "frontend_fixture.h"
#include "winsys/controls/menu.h"
#include "winsys/testing/input_testing.h"

namespace desktop {

namespace {

class ChildHost : public NullMdiChildHost {
  public:
    // Without a record the child gets none of its links and nothing is added to made. The tests
    // count on creation order there: made[0] belongs to the fixture's child.
    WindowRecord* AttachCreatedWindow(winsys::Hwnd frame, winsys::Hwnd client) override {
        WindowRecord* w = AllocWindowRecord();
        if (!w) return nullptr;
        w->object_type = kTypeForm;
        w->frame_handle = frame;
        w->client_handle = client;
        // The client window carries the record's id, not its pointer, in its object word.
        SetWindowWord32(client, g_window_words.object_offset, uint32_t(w->id));
        made.push_back(w);
        return w;
    }
    // Only this one pairing is bound, so Close gets a key after a tab in its menu text and Next
    // gets none.
    bool KeyBoundTo(WindowRecord*, int32_t event, std::string_view command) override {
        return command == "close-window" && event == 65800;  // Ctrl+F4
    }
    // Only the id is logged. The record stays allocated, because TearDown frees every entry of
    // made and freeing it here too would release it twice.
    void FreeWindowObject(WindowRecord* w) override { freed.push_back(w->id); }
    void RaiseEvent(WindowRecord* w, int32_t event, int32_t argc, int32_t argument) override {
        events.push_back(event);
    }
    void StateChanged(WindowRecord*, char, char now) override { states.push_back(now); }
    std::vector<WindowRecord*> made;
    std::vector<int32_t> freed, events;
    std::vector<char> states;
};

// Every WM_CHAR is an event; everything else is ordinary.
class KeyDispatch : public NullInputDispatchHost {
  public:
    // A character press gives 1 and its release gives 0, so one typed key runs one command; other
    // messages give 2.
    int32_t TranslateInput(winsys::Hwnd, uint32_t msg, winsys::MParam mp1, winsys::MParam,
                           int32_t) override {
        if (msg != winsys::WM_CHAR) return 2;
        return (mp1 & winsys::KC_KEYUP) ? 0 : 1;
    }
    KeyEvent CurrentEvent() override {
        KeyEvent e;
        e.code = 'q';
        return e;
    }
    void RecordKeystroke(int32_t) override {}
    // No handler is found for any key, which leads dispatch to the key-not-defined command; h is
    // left untouched.
    int32_t FindEventHandler(WindowRecord*, int32_t, int32_t* c, WindowRecord** h) override {
        *c = 0;
        return 0;
    }
    int32_t KeyNotDefinedCommand() override { return 77; }
    void StageLastCommand(int32_t) override {}
    // Logs the pair of record id and command, with 0 as the id when no window is passed.
    int32_t ExecuteKeyCommand(WindowRecord* w, const KeyEvent& e, int32_t c, bool) override {
        ran.push_back({w ? w->id : 0, c});
        return 0;
    }
    bool IsCommand(int32_t) override { return true; }
    uint32_t CommandFlags(int32_t) override { return 0; }
    WindowRecord* ActiveEditorWindow() override { return nullptr; }
    winsys::Hwnd ActiveEditorClient() override { return 0; }
    WindowRecord* CommandLineObject() override { return nullptr; }
    winsys::MResult MainClientDefault(uint32_t, winsys::MParam, winsys::MParam) override {
        return 0;
    }
    std::vector<std::pair<int32_t, int32_t>> ran;
};

class MdiChildTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ResetStatusLine();
        ResetMainFrame();
        // Both hosts must be in place before the frames and the child exist, since creating the
        // child already calls AttachCreatedWindow.
        SetMdiChildHost(&host);
        previous_dispatch = SetInputDispatchHost(&dispatch);
        ASSERT_EQ(CreateMainFrames(0, 0, 320, 240, 0, 0, 'N'), 0);
        ShowWindowByCode(MainFrame().frame, 5);
        RegisterMdiChildClass();
        child = CreateMdiChild(MainFrame().mdi_client, 0,
                               winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU | winsys::FCF_SIZEBORDER |
                                   winsys::FCF_MINMAX,
                               kMdiChildClass, "file.c", 0, 0, 200, 120, winsys::WS_VISIBLE, 0,
                               nullptr);
        ASSERT_NE(child, 0u);
        client = winsys::WindowFromId(child, winsys::FID_CLIENT);
        Drain();
    }
    // Windows go first, while hosts and records are still there: FreeWindowObject reads the
    // record's id. The frame checks cover a SetUp that stopped at a failed assertion.
    void TearDown() override {
        if (MainFrame().frame) winsys::DestroyWindow(MainFrame().frame);
        if (MainFrame().application_frame) winsys::DestroyWindow(MainFrame().application_frame);
        for (WindowRecord* w : host.made) FreeWindowRecord(w);
        SetInputDispatchHost(previous_dispatch);
        SetMdiChildHost(nullptr);
        ResetMainFrame();
        ResetStatusLine();
        FrontendTest::TearDown();
    }
    ChildHost host;
    KeyDispatch dispatch;
    InputDispatchHost* previous_dispatch = nullptr;
    winsys::Hwnd child = 0, client = 0;
};

TEST_F(MdiChildTest, TheSystemMenuShowsOnlyTheKeysTheModeTableBindsAndNextIsASystemCommand) {
    ASSERT_EQ(host.made.size(), 1u);
    const winsys::Hwnd sys = QuerySystemMenu(child);
    ASSERT_NE(sys, 0u);
    char text[64];
    ASSERT_GT(GetMenuItemText(sys, 0x8004, text, sizeof text, false), 0);
    EXPECT_STREQ(text, "~Close\tCtrl+F4");
    ASSERT_GT(GetMenuItemText(sys, 0x8010, text, sizeof text, false), 0);
    EXPECT_STREQ(text, "Nex~t");
    // Next is a system command like the items it joins (its choice reaches the window as one).
    winsys::MenuItem next{};
    ASSERT_TRUE(winsys::SendMsg(sys, winsys::MM_QUERYITEM, 0x8010, winsys::MParam(&next)));
    EXPECT_TRUE(next.style & winsys::MIS_SYSCOMMAND);
    ASSERT_GT(GetMenuItemText(sys, 0x8003, text, sizeof text, false), 0);
    EXPECT_STREQ(text, "Ma~ximize");
    // An id the menu does not hold yields no text, so the result is zero or less.
    EXPECT_LE(GetMenuItemText(sys, 0x802A, text, sizeof text, false), 0);
}

TEST_F(MdiChildTest, KeysAreDispatchedAndCloseRaisesOnClose) {
    SetFocusWindow(client);
    winsys::InjectChar('q');
    Drain();
    ASSERT_EQ(dispatch.ran.size(), 1u);
    EXPECT_EQ(dispatch.ran[0].first, host.made[0]->id);
    EXPECT_EQ(dispatch.ran[0].second, 77);  // key-not-defined
    // Drops the events logged during creation and focusing, so the comparison below sees only what
    // WM_CLOSE raises.
    host.events.clear();
    winsys::SendMsg(client, winsys::WM_CLOSE, 0, 0);
    EXPECT_EQ(host.events, std::vector<int32_t>{kOnClose});
    EXPECT_TRUE(winsys::IsWindow(child)) << "the macros decide whether it closes";
}

TEST_F(MdiChildTest, MinimisingTellsTheStateChange) {
    SetWindowState(child, 'I');
    Drain();
    ASSERT_FALSE(host.states.empty());
    EXPECT_EQ(host.states.back(), 'I');
    SetWindowState(child, 'N');
    Drain();
    EXPECT_EQ(host.states.back(), 'N');
}

// A press on the title bar of a document behind another makes it the active one, with the
// keyboard, as a press on its text does.
TEST_F(MdiChildTest, APressOnATitleBarActivatesItsDocument) {
    // The new window spans x 100 to 300 and the first one 0 to 200, so the left part of the first
    // title bar stays uncovered.
    const winsys::Hwnd front = CreateMdiChild(
        MainFrame().mdi_client, 0,
        winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU | winsys::FCF_SIZEBORDER | winsys::FCF_MINMAX,
        kMdiChildClass, "other.c", 100, 60, 200, 120, winsys::WS_VISIBLE, 0, nullptr);
    ASSERT_NE(front, 0u);
    SetFocusWindow(winsys::WindowFromId(front, winsys::FID_CLIENT));
    Drain();
    ASSERT_EQ(winsys::Hwnd(GetWindowWord32(MainFrame().mdi_client, kMdiActiveWord)), front);
    const winsys::Hwnd title = winsys::WindowFromId(child, winsys::FID_TITLEBAR);
    ASSERT_NE(title, 0u);
    winsys::Rect bar;
    winsys::QueryWindowRect(title, &bar);
    // The point is in the title bar's own coordinates until it is mapped to the desktop, which the
    // hit test and the injected clicks use.
    winsys::Point p{bar.left + 20, (bar.bottom + bar.top) / 2};
    winsys::MapWindowPoints(title, winsys::kDesktop, &p, 1);
    ASSERT_EQ(winsys::WindowFromPoint(winsys::kDesktop, p, true), title)
        << "the title bar is covered";
    // Press and release are both queued before draining, so a tracking loop started by the press
    // finds its release.
    winsys::InjectButton(1, true, p);
    winsys::InjectButton(1, false, p);
    Drain();
    // Activation has three separate effects: the client's active word, the keyboard focus and the
    // stacking order.
    EXPECT_EQ(winsys::Hwnd(GetWindowWord32(MainFrame().mdi_client, kMdiActiveWord)), child);
    EXPECT_EQ(winsys::QueryFocus(), client);
    EXPECT_EQ(winsys::QueryWindow(MainFrame().mdi_client, winsys::Relation::kTop), child);
    winsys::InjectChar('q');
    Drain();
    ASSERT_FALSE(dispatch.ran.empty());
    // made[0] is the pressed document and made[1] the one in front before, so this id proves where
    // the key went.
    EXPECT_EQ(dispatch.ran.back().first, host.made[0]->id);
}

}  // namespace

}  // namespace desktop
