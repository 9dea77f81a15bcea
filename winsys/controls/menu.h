// Menus: action bars, pull-downs, cascades and popups (the built-in class "#4").
//
// A menu window holds items (text, bitmap or separator; checked, disabled, highlighted) and
// answers the MM_* messages. An item with MIS_SUBMENU opens another menu window (kept hidden on
// the desktop until opened). Menu mode starts with a press on an item, MM_STARTMENUMODE, a
// mnemonic character sent to the menu, or PopupMenu; while it lasts the menu that started it
// (the root) holds the focus and the pointer capture and drives every open submenu. The root's
// owner is told: WM_INITMENU (item id; submenu) before a submenu opens, WM_MENUSELECT (item id |
// 0 << 16; menu) when the highlight moves, WM_MENUSELECT (item id | 1 << 16; menu) when an item
// is chosen (a non-zero answer lets the command go), then WM_COMMAND (item id; CMDSRC_MENU |
// pointer << 16) posted, or WM_SYSCOMMAND for MIS_SYSCOMMAND items, and WM_MENUEND when the
// menu mode ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "winsys/base/constants.h"
#include "winsys/base/types.h"

namespace winsys {

inline constexpr std::string_view kMenuClass = "#4";

// One item as MM_INSERTITEM, MM_QUERYITEM and MM_SETITEM carry it.
struct MenuItem {
    int16_t position = MIT_END;
    uint16_t style = 0;      // MIS_*
    uint16_t attribute = 0;  // MIA_*
    uint16_t id = 0;
    Hwnd submenu = 0;
    uintptr_t handle = 0;  // a bitmap (Hbitmap) for MIS_BITMAP; 0 draws the item's own symbol
};

// A hidden menu window on the desktop; `style` MS_ACTIONBAR for a bar, 0 for a pull-down.
Hwnd CreateMenuWindow(Hwnd owner, uint32_t style, uint16_t id);
// Inserts an item; answers its position or MIT_ERROR.
int32_t InsertMenuItem(Hwnd menu, const MenuItem& item, std::string_view text);

// The size a pull-down or popup takes for its items.
void MenuPreferredSize(Hwnd menu, int32_t* cx, int32_t* cy);
// Shows `menu` as a popup with its bottom-left corner at (x, y) in `parent` (the desktop when
// 0) and starts menu mode; the menu hides itself when the mode ends. PU_* flags: PU_HCONSTRAIN
// and PU_VCONSTRAIN keep it on the screen; PU_MOUSEBUTTONnDOWN: that button is down now and
// its release over an item chooses it.
bool PopupMenu(Hwnd parent, Hwnd owner, Hwnd menu, int32_t x, int32_t y, uint16_t itemId,
               uint32_t flags);

MResult MenuProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);

}  // namespace winsys
