// Menus in the program's own vocabulary: "&" mnemonics, flag words, popup tracking.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

// Copies into the one process-wide buffer (at most 9998 bytes, always terminated): "&&"
// becomes "&", a single "&" becomes "~". The next conversion overwrites the buffer.
const char* ConvertMnemonics(const char* text, int32_t length);
const char* ConvertMenuText(const char* text);
// Flags: 1 checked, 4 disabled, 0x20 a system command. Text "-" makes a separator. Position
// below 0: at the end.
bool AddMenuItem(winsys::Hwnd menu, int32_t position, uint16_t id, const char* text,
                 uint32_t flags);
bool InsertSubmenuItem(winsys::Hwnd menu, int32_t position, uint16_t id, const char* text,
                       uint32_t flags, winsys::Hwnd submenu);
bool SetMenuItem(winsys::Hwnd menu, int ignored, uint16_t id, winsys::Hwnd submenu,
                 const char* text, uint32_t flags);
bool RemoveMenuItem(winsys::Hwnd menu, int32_t idOrPosition, bool byPosition);
int32_t SetMenuItemText(winsys::Hwnd menu, int32_t idOrPosition, const char* text, bool byPosition);
int32_t GetMenuItemCount(winsys::Hwnd menu);
// Kind 0 a pull-down, 1 an action bar, other kinds a pull-down that saves what it covers.
winsys::Hwnd CreatePopupMenuWindow(int kind, int ignored);
using PopupHelpHook = void (*)(uint16_t itemId);
// F1 on a pop-up menu hands the highlighted item's id to the hook (the controls install the
// main menu's item help at start).
void SetPopupMenuHelpHook(PopupHelpHook hook);
// Shows `menu` with its top at y (desktop, counted from the top); flag 4 centres it on x, 8
// puts its right edge at x, else its left edge is there; 2 and 0x1000 let a held button 2 or 3
// choose by its release. Runs the messages until the menu is gone (the command reaches the
// owner meanwhile). Answers whether the menu was shown.
bool TrackPopupMenu(winsys::Hwnd menu, uint32_t flags, int32_t x, int32_t y, winsys::Hwnd owner);
winsys::MResult PopupMenuKeyProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2);

}  // namespace desktop
