// MDI editor windows.
#include "desktop/frontend/windows/mdi_child_window.h"

#include <unordered_map>

#include "desktop/frontend/fonts/editor_font_set.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/input_dispatch.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/window_record.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Ctrl + function key n.
constexpr int32_t CtrlF(int32_t n) {
    // F1 sits at the base value, so CtrlF(4) is 65800 and CtrlF(10) is 65806.
    return 65797 + n - 1;
}

// The system-menu text of an item: with the key when the mode table binds the command to it.
struct SysMenuItemText {
    uint16_t id;
    const char* command;
    int32_t event;         // Ctrl + a function key
    const char* with_key;  // "Nex&t\tCtrl+F6"
    const char* plain;     // "Nex&t"
};

// The next-window entry must stay first: SetUpChildSystemMenu takes entry 0 as the text of the
// item it adds under kNextItem.
constexpr SysMenuItemText kSysMenuTexts[] = {
    {0x8010, "next-window", CtrlF(6), "Nex&t\tCtrl+F6", "Nex&t"},
    {0x8004, "close-window", CtrlF(4), "&Close\tCtrl+F4", "&Close"},
    {0x8008, "restore-window", CtrlF(5), "&Restore\tCtrl+F5", "&Restore"},
    {0x8001, "move-window", CtrlF(7), "&Move\tCtrl+F7", "&Move"},
    {0x8000, "size-window", CtrlF(8), "&Size\tCtrl+F8", "&Size"},
    {0x8002, "iconize-window", CtrlF(9), "Mi&nimize\tCtrl+F9", "Mi&nimize"},
    {0x8003, "maximize-window", CtrlF(10), "Ma&ximize\tCtrl+F10", "Ma&ximize"},
};
constexpr uint16_t kRemovedSysItems[] = {0x802A, 0x8011};
constexpr uint16_t kNextItem = 0x8010;

// Before the program installs its host no window object is attached to a child.
class NeutralChildHost final : public MdiChildHost {
  public:
    // The null makes WM_CREATE answer 1, so no editor window can be created until a host is
    // installed.
    WindowRecord* AttachCreatedWindow(winsys::Hwnd frame, winsys::Hwnd client) override {
        return nullptr;
    }
    void SetUpScreen(WindowRecord* window) override {}
    bool KeyBoundTo(WindowRecord* window, int32_t event, std::string_view command) override {
        return false;
    }
    void FreeWindowObject(WindowRecord* window) override {}
    void RaiseEvent(WindowRecord* window, int32_t event, int32_t argc, int32_t argument) override {}
    bool ResizeSuppressed() override { return false; }
    void StateChanged(WindowRecord* window, char old_state, char new_state) override {}
    void HandleObjectResize(WindowRecord* window) override {}
    void MakeViewCurrent(WindowRecord* window) override {}
    void SetActiveChild(WindowRecord* window) override {}
    void EndRecordStep() override {}
    void UpdateFocusState(WindowRecord* window, bool gained) override {}
    bool Terminating() override { return false; }
    void RelayoutView(WindowRecord* window) override {}
    bool PopupRunning() override { return false; }
    winsys::MResult UtilWindowMessage(uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2) override {
        return 0;
    }
    void MenuSelect(winsys::Hwnd window, winsys::MParam mp1, winsys::MParam mp2) override {}
    bool OwnPointer(WindowRecord* window) override { return false; }
    bool TextArea(WindowRecord* window, int32_t* left, int32_t* top, int32_t* right,
                  int32_t* bottom) override {
        return false;
    }
    int32_t MouseActivateByte(WindowRecord* window) override { return 4; }
};

// What the editor windows reach: the host installed (null: the neutral one answers).
struct InstalledChildHost {
    NeutralChildHost neutral;
    MdiChildHost* host = nullptr;
};
InstalledChildHost g_child_host;

MdiChildHost*& Installed() {
    return g_child_host.host;
}

// The choice is made at each call, so a host installed later is used from the next message on.
MdiChildHost& TheHost() {
    return Installed() ? *Installed() : g_child_host.neutral;
}

// The editor windows' own state (user-interface thread only). `last_focus_time`: the time of
// the last focus gain of any editor window (0 before), by which the click that gave the focus
// is told apart from later clicks. `states`: the state letter ('I', 'M', 'N') each editor
// window had at its last WM_SIZE, by client window; an entry lives from WM_CREATE to WM_DESTROY.
struct EditorChildWindows {
    uint32_t last_focus_time = 0;
    std::unordered_map<winsys::Hwnd, char> states;
};
EditorChildWindows g_child_windows;

uint32_t& LastFocusTime() {
    return g_child_windows.last_focus_time;
}

std::unordered_map<winsys::Hwnd, char>& StoredStates() {
    return g_child_windows.states;
}

// An unknown client gets a new entry holding a zero character, so this also inserts. WM_CREATE
// stores 'N' before WM_SIZE has a letter to compare with.
char& StoredState(winsys::Hwnd client) {
    return StoredStates()[client];
}

// Makes the clicked view current, then decides by the hit code in the low word of mp2 whether to
// activate the document, move the focus, or leave the press to the default. The result is the
// window's mouse-activate byte, with 0 read as 4, or the default's answer.
winsys::MResult OnMouseActivate(winsys::Hwnd hwnd, WindowRecord* window, winsys::MParam mp1,
                                winsys::MParam mp2) {
    MdiChildHost& host = TheHost();
    host.MakeViewCurrent(window);
    const int32_t hit = int32_t(winsys::LowWord(mp2));
    const winsys::Hwnd frame = FrameOfClient(hwnd);
    const int32_t answer = host.MouseActivateByte(window) ? host.MouseActivateByte(window) : 4;
    if (hit == 0 || hit == kHitTitleBar) {
        // A press on the frame or its title bar makes the document the active one, as a press
        // on its text does (the title bar then moves it).
        ActivateMdiChild(MainFrame().mdi_client, frame, 1);
        SetFocusWindow(hwnd);
        // An iconised document passes the focus on to the main client straight after taking it.
        if (QueryWindowState(frame) == 'I' && MainFrame().client) SetFocusWindow(MainFrame().client);
        return MdiChildClientDefault(hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
    }
    if (hit == kHitClient) {
        if (QueryFocus() == hwnd) {
            MainFrame().command_line_had_focus = false;
            // Equal times mean that this press is the one that just gave the window its focus, so
            // it gets the window's own answer. A later press carries another time and goes to the
            // default.
            if (winsys::QueryMsgTime() == LastFocusTime()) return answer;
            return MdiChildClientDefault(hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
        }
        // The child becomes active before it takes the focus, so the title, stacking and window
        // list already name it when WM_FOCUS_GAINED arrives.
        ActivateMdiChild(MainFrame().mdi_client, frame, 1);
        SetFocusWindow(hwnd);
        return answer;
    }
    return MdiChildClientDefault(hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
}

void OnSetPointer(winsys::Hwnd hwnd, WindowRecord* window) {
    MdiChildHost& host = TheHost();
    if (!window || host.OwnPointer(window)) return;
    int32_t x = 0, y = 0;
    GetPointerPos(&x, &y);
    TopDownPoint p{x, y};
    MapPointsTopDown(0, hwnd, &p, 1);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    // The text area is asked for only when the window has the focus, so an unfocused window shows
    // the arrow even over its text. The right and bottom edges are outside: with left 10 and right
    // 200, x = 10 is in and x = 200 is not.
    const bool over_text = QueryFocus() == hwnd && host.TextArea(window, &left, &top, &right, &bottom) &&
                           p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    winsys::SetPointer(winsys::QuerySysPointer(over_text ? kPointerIBeam : kPointerArrow));
}

}  // namespace

// Null brings the neutral host back. The pointer is kept but not deleted here, so the caller must
// keep the host alive while it is installed.
void SetMdiChildHost(MdiChildHost* host) {
    Installed() = host;
}

int32_t RegisterMdiChildClass() {
    // Reserves the window words up to eight bytes past `object_offset`, so that offset must have
    // its final value before the class is registered.
    return RegisterWindowClass(kMdiChildClass, MdiChildWindowProc, g_window_words.object_offset + 8,
                               0);
}

// Drops two standard items, appends Next, then rewrites the texts by the key bindings in force at
// the call. If CtrlF(6) is bound to next-window the item reads "Nex&t\tCtrl+F6", otherwise
// "Nex&t". A frame without a system menu is left alone.
void SetUpChildSystemMenu(winsys::Hwnd frame, WindowRecord* window) {
    const winsys::Hwnd sys = QuerySystemMenu(frame);
    if (!sys) return;
    for (const uint16_t id : kRemovedSysItems) RemoveMenuItem(sys, id, false);
    // A system command, as the items it joins: choosing it sends WM_SYSCOMMAND SC_NEXTWINDOW.
    constexpr uint32_t kSystemCommandItem = 0x20;
    AddMenuItem(sys, -1, kNextItem, kSysMenuTexts[0].with_key, kSystemCommandItem);
    for (const SysMenuItemText& item : kSysMenuTexts) {
        const bool bound = TheHost().KeyBoundTo(window, item.event, item.command);
        SetMenuItemText(sys, item.id, ConvertMenuText(bound ? item.with_key : item.plain), false);
    }
}

// Input translation comes first: answer 1 dispatches the event and ends the message, 0 ends it
// with nothing more to do, and other answers let it reach the switch. Cases that break go on to
// MdiChildClientDefault, those that return do not. `window` can be null, so the cases that need a
// record test it.
winsys::MResult MdiChildWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2) {
    MdiChildHost& host = TheHost();
    if (InputDispatchHost* dispatch = InputDispatch()) {
        const int32_t answer = dispatch->TranslateInput(hwnd, msg, mp1, mp2, kMenuModeOwn);
        if (answer == 1) {
            DispatchInputEvent(hwnd);
            return 0;
        }
        if (answer == 0) return 0;
    }
    WindowRecord* window = WindowObjectFromHwnd(hwnd);
    switch (msg) {
    case winsys::WM_CREATE: {
        const winsys::Hwnd frame = FrameOfClient(hwnd);
        // The record must be attached first: the screen set-up and the key lookup for the system
        // menu both work on it.
        window = host.AttachCreatedWindow(frame, hwnd);
        if (!window) return 1;
        StoredState(hwnd) = 'N';
        host.SetUpScreen(window);
        InvalidateWindowRect(hwnd, nullptr);
        SetUpChildSystemMenu(frame, window);
        return 0;
    }
    case winsys::WM_DESTROY:
        // The stored letter goes even when no record is attached, so a later window that is given
        // the same handle does not inherit it.
        StoredStates().erase(hwnd);
        if (window) host.FreeWindowObject(window);
        break;
    case winsys::WM_MOVE:
        if (window && !host.ResizeSuppressed()) host.RaiseEvent(window, kOnResize, 1, 1);
        break;
    case winsys::WM_SIZE: {
        if (!window) break;
        const char state = QueryWindowState(FrameOfClient(hwnd));
        const char old_state = StoredState(hwnd);
        if (state != old_state) {
            // The new letter is stored before the host is told, so a WM_SIZE arriving during
            // StateChanged does not report the same change twice. Maximising a normal window
            // reports 'N' to 'M' once.
            StoredState(hwnd) = state;
            host.StateChanged(window, old_state, state);
        }
        host.HandleObjectResize(window);
        if (mp2 == 0) return 0;  // a 0 by 0 size
        break;
    }
    case winsys::WM_PAINT:
        PaintEditorWindow(hwnd, host.Terminating());
        return 0;
    case winsys::WM_COMMAND:
    case WM_POPUP_MENU_DONE:
        if (host.PopupRunning()) return host.UtilWindowMessage(msg, mp1, mp2);
        break;
    case winsys::WM_CLOSE:
        // Only the event is raised and the default close handling is skipped; whether the window
        // goes away is up to what handles the event.
        if (window) host.RaiseEvent(window, kOnClose, 0, 0);
        return 0;
    case winsys::WM_MENUSELECT:
        host.MenuSelect(hwnd, mp1, mp2);
        return 1;
    case WM_FOCUS_LOST:
        // The record step ends before the focus state changes, and also when no record is
        // attached.
        host.EndRecordStep();
        if (window) host.UpdateFocusState(window, false);
        break;
    case WM_FOCUS_GAINED:
        // Noted even while terminating or without a record, because OnMouseActivate compares its
        // own message time with it.
        LastFocusTime() = winsys::QueryMsgTime();
        if (window && !host.Terminating()) host.UpdateFocusState(window, true);
        break;
    case WM_MDI_ACTIVE_CHILD:
        if (window) {
            // Sent by ActivateMdiChild. Being the active child does not mean having the focus, so
            // the state is set to unfocused here and WM_FOCUS_GAINED sets it to focused.
            host.SetActiveChild(window);
            host.UpdateFocusState(window, false);
        }
        return 0;
    case WM_MOUSE_ACTIVATE:
        if (window) return OnMouseActivate(hwnd, window, mp1, mp2);
        break;
    case WM_SET_POINTER:
        OnSetPointer(hwnd, window);
        return 0;
    case WM_RELAYOUT_VIEW:
        if (window) host.RelayoutView(window);
        return 0;
    case WM_POPUP_MENU_ENDED:
        // After the chosen item's command: the utility window learns that it came.
        if (host.PopupRunning()) host.UtilWindowMessage(msg, mp1, mp2);
        return 0;
    default:
        break;
    }
    return MdiChildClientDefault(hwnd, msg, mp1, mp2);
}

}  // namespace desktop
