// Menu initialisation, selection, popups and positional item operations.
#include "desktop/frontend/windows/menu_dispatch.h"

#include "desktop/frontend/windows/menus.h"
#include "engine/editing/window_record.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Routes menu events and menu commands to whichever host is installed, falling back to a
// do-nothing host until then. One shared state object carries the running popup, the last selected
// menu and the submenu last updated from one call to the next. An init event clears the update
// memory, select events then run submenu updates and show help, and a later command is offered to
// the window's own menu or the selected one. A popup follows its own path: its menu and window are
// recorded before tracking and stay recorded afterwards, so its command can still be run. The
// remaining functions insert, delete or change menu items, or pass system commands and help text
// on.
constexpr int32_t kObjectMainFrame = 1;
constexpr int32_t kMainFrameCallbackFirst = 3;
constexpr int kSubmenuKind = 2;
constexpr uint16_t kSystemCommandBit = 0x8000;

// Before the object model installs its host no menu is known and no menu command runs.
class NeutralMenuHost final : public MenuDispatchHost {
  public:
    int32_t RaiseInitMenu(int32_t window_id) override { return 0; }
    int32_t ShowSysMenuItemHelp(uint16_t id, winsys::Hwnd menu_window, bool show_help) override {
        return 1;
    }
    // With this host, a select event for a nonzero menu gets 1 from ShowSysMenuItemHelp, goes on
    // to this lookup and returns -1, so no update runs.
    int32_t FindMenuInfo(int32_t menu, uint16_t id, MenuItemInfo* out) override { return -1; }
    void RunMenuOnUpdate(int32_t menu, int32_t window_id, bool first_call,
                         int32_t fourth) override {}
    int32_t MainFrameMenu() override { return 0; }
    int32_t ActiveChildIdForMenu() override { return 0; }
    int32_t ObjectIdOfWindow(winsys::Hwnd window) override { return 0; }
    bool PopupShowsHelp(int32_t window_id) override { return false; }
    void DisplayMessage(std::string_view text) override {}
    winsys::Hwnd PopupOwner(WindowRecord* object) override { return 0; }
    bool IsMenuBarWithMaximizedChild(winsys::Hwnd menu_window) override { return false; }
    uint16_t AllocMenuItemId() override { return 0; }
    bool RunMenuCommand(int32_t menu, uint16_t id, int32_t window_id) override { return false; }
    int32_t MenuOfWindow(int32_t window_id) override { return 0; }
    void DestroyMenu(int32_t menu) override {}
    void DestroyAllMenus() override {}
    void MainFrameSysCommand(int32_t first, int32_t code) override {}
    void MdiChildSysCommand(int32_t window_id, int32_t code) override {}
    void SetMainSysMenuText(int32_t first, int32_t code, std::string_view text) override {}
    void SetMdiSysMenuText(int32_t window_id, int32_t code, std::string_view text) override {}
    int32_t ShowBubbleHelp(char option, winsys::Hwnd owner, int32_t x, int32_t y,
                           std::string_view text, std::string_view face, int32_t size,
                           int32_t style, uint32_t text_color, uint32_t back_color) override {
        return 0;
    }
};

// Looks the host up afresh on each call, so a host installed later takes effect at the next call,
// and callers need no null check.
MenuDispatchHost& DispatchHost() {
    static NeutralMenuHost neutral;
    return MenuDispatch().host ? *MenuDispatch().host : neutral;
}

}  // namespace

// Turns a caller's position into the one the menu window uses. With a maximized child on the menu
// bar, position 2 becomes 3; without one it stays 2. Negative positions pass through unshifted,
// and nothing is shifted while a popup is running.
int32_t WinsysMenuPosition(winsys::Hwnd menu_window, int32_t position) {
    if (position < 0) return position;
    if (!MenuDispatch().popup.running && DispatchHost().IsMenuBarWithMaximizedChild(menu_window))
        return position + 1;
    return position;
}

// The state is built on the first call and then shared by reference, so a change made through one
// reference is seen by all other users at once.
MenuDispatchState& MenuDispatch() {
    static MenuDispatchState state;
    return state;
}

void SetMenuDispatchHost(MenuDispatchHost* host) {
    MenuDispatch().host = host;
}

void ResetMenuDispatch() {
    // The host pointer lives inside the state being overwritten, so it is saved and put back;
    // otherwise a reset would drop to the neutral host.
    MenuDispatchHost* host = MenuDispatch().host;
    MenuDispatch() = MenuDispatchState{};
    MenuDispatch().host = host;
}

int32_t NXGUIINITMENU(int32_t window_id) {
    PopupMenuState& popup = MenuDispatch().popup;
    // A running popup leaves last_updated alone and raises no init event.
    if (popup.running) return 0;
    // Zero makes the next submenu update count as the first call of this menu session.
    popup.last_updated = 0;
    return DispatchHost().RaiseInitMenu(window_id);
}

int32_t NXGUIMENUSELECT(winsys::Hwnd window, winsys::MParam mp1, winsys::Hwnd menu_window,
                        int32_t menu, bool show_help) {
    MenuDispatchState& state = MenuDispatch();
    MenuDispatchHost& host = DispatchHost();
    const uint16_t id = winsys::LowWord(mp1);
    // During a popup the caller's menu and help setting are replaced by those recorded in
    // ShowPopupMenu.
    if (state.popup.running) {
        menu = state.popup.menu;
        show_help = host.PopupShowsHelp(state.popup.window_id);
    }
    // Remembered even when the lookup below fails, since RunWindowMenuCommand falls back on this
    // menu.
    state.selected_menu = menu;
    const int32_t system = host.ShowSysMenuItemHelp(id, menu_window, show_help);
    // Zero means the system item help dealt with the selection, so no menu lookup follows.
    if (system == 0 || menu == 0) return system;
    MenuItemInfo item;
    const int32_t found = host.FindMenuInfo(menu, id, &item);
    if (found != 0) {
        // Empty text replaces the help of the previously selected item.
        if (show_help) ShowMenuHelp("");
        return found;
    }
    // Only the latest submenu is remembered. Selecting submenus 5, 5, 7, 5 after an init runs
    // updates for 5, 7 and 5 again; the repeated 5 is skipped, and only the first update is
    // flagged as the first call.
    if (!state.popup.running && item.holder == menu && item.submenu != 0 &&
        item.submenu != state.popup.last_updated) {
        // On the main frame's menu the update concerns the active child, not the window that
        // received the event.
        const int32_t window_id = menu == host.MainFrameMenu() ? host.ActiveChildIdForMenu()
                                                                : host.ObjectIdOfWindow(window);
        host.RunMenuOnUpdate(item.submenu, window_id, state.popup.last_updated == 0, 1);
        state.popup.last_updated = item.submenu;
    }
    if (show_help && !item.help.empty()) ShowMenuHelp(item.help);
    return 0;
}

int32_t ShowPopupMenu(WindowRecord* object, int32_t menu, winsys::Hwnd menu_window, uint32_t flags,
                      int32_t x, int32_t y) {
    MenuDispatchState& state = MenuDispatch();
    MenuDispatchHost& host = DispatchHost();
    const int32_t window_id = object ? object->id : 0;
    // Running first: the update macros see the popup as open (no bubble help meanwhile).
    state.popup.running = true;
    host.RunMenuOnUpdate(menu, window_id, true, 0);
    state.popup.window_id = window_id;
    // Must be set before tracking, because select events arriving meanwhile read the menu and
    // window from here. They are not cleared at the end: RunPopupMenuCommand consumes the menu
    // afterwards.
    state.popup.menu = menu;
    state.popup.owner = host.PopupOwner(object);
    const bool shown = TrackPopupMenu(menu_window, flags, x, y, state.popup.owner);
    // True only if there is an owner and the end message was queued for it; without an owner
    // nothing is posted.
    state.popup.command_due =
        state.popup.owner != 0 && winsys::PostMsg(state.popup.owner, WM_POPUP_MENU_ENDED, 0, 0);
    state.popup.running = false;
    return shown ? 0 : kErrPopupNotShown;
}

int32_t NXGUIBBHELPALLOWED() {
    return MenuDispatch().popup.running ? 0 : 1;
}

// Tries the window's own menu first, then the last selected one. An id such as 0x8003 has the
// system bit set and is refused at once.
bool RunWindowMenuCommand(int32_t window_id, uint16_t id) {
    if (id & kSystemCommandBit) return false;
    MenuDispatchHost& host = DispatchHost();
    const int32_t own = host.MenuOfWindow(window_id);
    if (own != 0 && host.RunMenuCommand(own, id, window_id)) return true;
    const int32_t selected = MenuDispatch().selected_menu;
    // The comparison with own keeps a menu that has just declined the id from being asked twice.
    return selected != 0 && selected != own && host.RunMenuCommand(selected, id, window_id);
}

int32_t MainFrameMenuHandle() {
    return DispatchHost().MainFrameMenu();
}

bool RunPopupMenuCommand(uint16_t id) {
    PopupMenuState& popup = MenuDispatch().popup;
    if (popup.menu == 0) return false;
    const int32_t menu = popup.menu;
    const int32_t window_id = popup.window_id;
    // Cleared before the command runs, so one popup yields at most one command, and a popup opened
    // by that command keeps the menu it records. The copies above are needed for the same reason.
    popup.menu = 0;
    return DispatchHost().RunMenuCommand(menu, id, window_id);
}

void DestroyMenusAtShutDown() {
    MenuDispatch().popup = PopupMenuState{};
    DispatchHost().DestroyAllMenus();
}

void DestroyPostedMenu(int32_t menu) {
    PopupMenuState& popup = MenuDispatch().popup;
    // Forgets the handle first, so a late popup command returns false instead of running on a
    // destroyed menu.
    if (popup.menu == menu) popup.menu = 0;
    DispatchHost().DestroyMenu(menu);
}

// Returns the newly allocated id, or 0 if the item could not be added. A non-null out_word is set
// to 0 in either case.
uint16_t InsertMenuItemAt(winsys::Hwnd menu_window, int32_t position, const char* text,
                          uint32_t* out_word, uint32_t flags) {
    const uint16_t id = DispatchHost().AllocMenuItemId();
    if (out_word) *out_word = 0;
    if (!AddMenuItem(menu_window, WinsysMenuPosition(menu_window, position), id, text, flags))
        return 0;
    return id;
}

winsys::Hwnd InsertSubmenuAt(winsys::Hwnd menu_window, int32_t position, uint16_t id,
                             const char* text, uint32_t flags) {
    const winsys::Hwnd submenu = CreatePopupMenuWindow(kSubmenuKind, 0);
    if (!submenu) return 0;
    if (!InsertSubmenuItem(menu_window, WinsysMenuPosition(menu_window, position), id, text, flags,
                           submenu)) {
        // The submenu was never attached to a parent, so it must be destroyed here or it would
        // leak.
        winsys::DestroyWindow(submenu);
        return 0;
    }
    return submenu;
}

bool DeleteMenuItemAt(winsys::Hwnd menu_window, int32_t position) {
    return RemoveMenuItem(menu_window, WinsysMenuPosition(menu_window, position), true);
}

bool ModifyMenuItem(winsys::Hwnd menu_window, int32_t position, uint16_t id, winsys::Hwnd submenu,
                    const char* text, uint32_t flags) {
    return SetMenuItem(menu_window, position, id, submenu, text, flags);
}

// Null and hidden windows are ignored. The main frame is addressed by a fixed callback number,
// other windows by their id.
void RunSystemCommand(WindowRecord* window, int32_t code) {
    if (!window || IsWindowHidden(window)) return;
    if (window->object_type == kObjectMainFrame) {
        DispatchHost().MainFrameSysCommand(kMainFrameCallbackFirst, code);
    } else {
        DispatchHost().MdiChildSysCommand(window->id, code);
    }
}

void SetSysMenuItemText(WindowRecord* window, int32_t code, std::string_view text) {
    if (!window || IsWindowHidden(window)) return;
    if (window->object_type == kObjectMainFrame) {
        DispatchHost().SetMainSysMenuText(kMainFrameCallbackFirst, code, text);
    } else {
        DispatchHost().SetMdiSysMenuText(window->id, code, text);
    }
}

int32_t ShowWindowBubbleHelp(char option, WindowRecord* window, int32_t x, int32_t y,
                             std::string_view text, std::string_view face, int32_t size,
                             int32_t style, uint32_t text_color, uint32_t back_color) {
    // Property 170 of the window: the window the tip belongs to.
    const winsys::Hwnd owner = window ? winsys::Hwnd(window->client_handle) : 0;
    return DispatchHost().ShowBubbleHelp(option, owner, x, y, text, face, size, style, text_color,
                                         back_color);
}

// The message is only queued, so true does not mean the click has been handled. Coordinates keep
// their low 16 bits: -1 travels as 0xFFFF.
bool PostButton1Down(winsys::Hwnd window, int32_t x, int32_t y) {
    return winsys::PostMsg(window, winsys::WM_BUTTON1DOWN,
                           winsys::MakeParam(uint16_t(x), uint16_t(y)), 0);
}

void ShowMenuHelp(std::string_view text) {
    MenuDispatchState& state = MenuDispatch();
    // The flag is 0 while the host displays the text and 1 once it has returned, so code reached
    // from DisplayMessage can tell the two apart.
    state.menu_help_flag = 0;
    DispatchHost().DisplayMessage(text);
    state.menu_help_flag = 1;
}

}  // namespace desktop
