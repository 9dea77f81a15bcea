// The menu side of the front end: menu initialisation and selection (the menu update macros and
// item help on the message line), the popup-menu runner and its state, the positional item
// operations of the menu built-ins, and three small services of built-ins: system-menu commands
// and texts, bubble help for a window id, and a posted mouse click.
//
// Update macros of a submenu run once between two WM_INITMENU: opening the same submenu again
// runs nothing, and the first submenu opened after WM_INITMENU is told so (first-call flag).
// While a popup runs, its own WM_MENUSELECT reaches the popup's owner through the nested loop
// of TrackPopupMenu; initialisation and selection then leave the update state alone.
//
// The menu table (menu handles, item records, update macros, item ids) belongs to the object
// model; it reaches this file through MenuDispatchHost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr int32_t kOnInitMenu = 65975;
inline constexpr int32_t kErrPopupNotShown = -2052;
inline constexpr uint32_t WM_POPUP_MENU_ENDED = 0x1000 + 61;
inline constexpr uint32_t WM_DESTROY_MENU_RECORD = 0x1000 + 50;  // mp2: the menu handle

// An item as the menu table describes it.
struct MenuItemInfo {
    std::string caption, command, help;
    int32_t holder = 0;   // the menu handle that holds the item
    int32_t submenu = 0;  // the menu handle the item opens, 0 none
};

class MenuDispatchHost {
  public:
    virtual ~MenuDispatchHost() = default;
    // ON-INIT-MENU for the window with the last-index registers kept; the lookup's answer.
    virtual int32_t RaiseInitMenu(int32_t window_id) = 0;
    // The system-menu item help; 0 when the id was a system-menu item.
    virtual int32_t ShowSysMenuItemHelp(uint16_t id, winsys::Hwnd menu_window, bool show_help) = 0;
    // The item by id in the menu and its submenus: 0 and the item, or -2055 / -1.
    virtual int32_t FindMenuInfo(int32_t menu, uint16_t id, MenuItemInfo* out) = 0;
    virtual void RunMenuOnUpdate(int32_t menu, int32_t window_id, bool first_call,
                                 int32_t fourth) = 0;
    // The main MDI frame's menu handle, its active editor window's id (0 when hidden or none).
    virtual int32_t MainFrameMenu() = 0;
    virtual int32_t ActiveChildIdForMenu() = 0;
    virtual int32_t ObjectIdOfWindow(winsys::Hwnd window) = 0;
    // Whether help of a popup opened by the window is shown (message-line hook owner, hosted,
    // property 161).
    virtual bool PopupShowsHelp(int32_t window_id) = 0;
    // The message line (the menu-help flag is 0 meanwhile).
    virtual void DisplayMessage(std::string_view text) = 0;
    // The owner of a popup of the object: its form's client, else the utility window's client.
    virtual winsys::Hwnd PopupOwner(WindowRecord* object) = 0;
    virtual bool IsMenuBarWithMaximizedChild(winsys::Hwnd menu_window) = 0;
    virtual uint16_t AllocMenuItemId() = 0;
    // Runs the command of the item with the id in the menu, in the window (or, when it is gone,
    // the active editor window). False when the menu has no such item with a command.
    virtual bool RunMenuCommand(int32_t menu, uint16_t id, int32_t window_id) = 0;
    // The menu of the window's menu bar, 0 none.
    virtual int32_t MenuOfWindow(int32_t window_id) = 0;
    // Destroys the menu record with its window (a posted WM_DESTROY_MENU_RECORD).
    virtual void DestroyMenu(int32_t menu) = 0;
    // At shut-down, while the frames still stand: every menu record goes.
    virtual void DestroyAllMenus() = 0;
    // The init record's system-menu callbacks (nothing when not set).
    virtual void MainFrameSysCommand(int32_t first, int32_t code) = 0;
    virtual void MdiChildSysCommand(int32_t window_id, int32_t code) = 0;
    virtual void SetMainSysMenuText(int32_t first, int32_t code, std::string_view text) = 0;
    virtual void SetMdiSysMenuText(int32_t window_id, int32_t code, std::string_view text) = 0;
    virtual int32_t ShowBubbleHelp(char option, winsys::Hwnd owner, int32_t x, int32_t y,
                                   std::string_view text, std::string_view face, int32_t size,
                                   int32_t style, uint32_t text_color, uint32_t back_color) = 0;
};

struct PopupMenuState {
    bool running = false;
    // The popup has closed, and the command of the item chosen in it (posted to the owner) may
    // still be on its way: until the closing notice, posted after it, reaches the owner.
    bool command_due = false;
    int32_t window_id = 0;      // the window that opened the popup
    int32_t menu = 0;           // the popup's menu handle
    winsys::Hwnd owner = 0;         // receives its WM_COMMAND and the closing notice
    int32_t last_updated = 0;   // the submenu updated last since WM_INITMENU, 0 none
};

struct MenuDispatchState {
    MenuDispatchHost* host = nullptr;
    PopupMenuState popup;
    int32_t selected_menu = 0;  // the menu of the latest selection
    uint8_t menu_help_flag = 1;  // 0 while an item's help goes to the message line
};

MenuDispatchState& MenuDispatch();
void SetMenuDispatchHost(MenuDispatchHost* host);

int32_t NXGUIINITMENU(int32_t window_id);
int32_t NXGUIMENUSELECT(winsys::Hwnd window, winsys::MParam mp1, winsys::Hwnd menu_window,
                        int32_t menu, bool show_help);
int32_t ShowPopupMenu(WindowRecord* object, int32_t menu, winsys::Hwnd menu_window, uint32_t flags,
                      int32_t x, int32_t y);
// Whether bubble help may show: not while a popup shown by the menu-show built-in is open.
int32_t NXGUIBBHELPALLOWED();

// WM_COMMAND of a menu item: ids with bit 0x8000 (system commands) are left alone; the item is
// looked up in the window's menu bar, else in the menu of the latest selection, and its command
// runs in the window. WM_COMMAND of an open popup (its owner forwards it): the popup's item runs
// in the window that opened it, and the popup is forgotten.
bool RunWindowMenuCommand(int32_t window_id, uint16_t id);
// The menu handle shown on the main frame (0 none).
int32_t MainFrameMenuHandle();
bool RunPopupMenuCommand(uint16_t id);
// At shut-down, before the frames go: every menu record and its window.
void DestroyMenusAtShutDown();
// WM_DESTROY_MENU_RECORD: the record goes; when it is the open popup's, the popup is forgotten.
void DestroyPostedMenu(int32_t menu);

// Positions on the main frame's menu bar move up by one while a maximised child's system menu
// sits in front of its items. WinsysMenuPosition is that position (a negative one, the end, stays).
int32_t WinsysMenuPosition(winsys::Hwnd menu_window, int32_t position);
// The menu records insert their items themselves (AddMenuItem at WinsysMenuPosition); this is the
// same step.
uint16_t InsertMenuItemAt(winsys::Hwnd menu_window, int32_t position, const char* text,
                          uint32_t* out_word, uint32_t flags);
winsys::Hwnd InsertSubmenuAt(winsys::Hwnd menu_window, int32_t position, uint16_t id,
                             const char* text, uint32_t flags);
bool DeleteMenuItemAt(winsys::Hwnd menu_window, int32_t position);
bool ModifyMenuItem(winsys::Hwnd menu_window, int32_t position, uint16_t id, winsys::Hwnd submenu,
                    const char* text, uint32_t flags);

// Entry point of this interface; so far only its tests call it.
void RunSystemCommand(WindowRecord* window, int32_t code);
void SetSysMenuItemText(WindowRecord* window, int32_t code, std::string_view text);
// Built-in 497 shows its tip through the window system's ShowBubbleHelp; this is the same step
// through the menu host.
int32_t ShowWindowBubbleHelp(char option, WindowRecord* window, int32_t x, int32_t y,
                             std::string_view text, std::string_view face, int32_t size,
                             int32_t style, uint32_t text_color, uint32_t back_color);
// The view windows post their own button-1 press to pass a click on; this is the same post.
bool PostButton1Down(winsys::Hwnd window, int32_t x, int32_t y);
void ShowMenuHelp(std::string_view text);

}  // namespace desktop
