// The state behind a menu window (internal to winsys).
//
// Each menu window keeps a MenuState, found through its window words (a native pointer that
// never leaves the process). The root of a running menu mode keeps the mode's record: the
// chain of open menus (root first), where the focus and capture were, and how it started.
#pragma once

#include <string>
#include <vector>

#include "winsys/controls/menu.h"

namespace winsys {

struct MenuEntry {
    MenuItem item;
    std::string text;  // "~" marks the mnemonic; text after a tab is the key hint
};

struct MenuMode {
    bool active = false;
    bool popup = false;         // the root hides itself when the mode ends
    bool buttonDown = false;    // started or continued with a mouse button held down
    bool byPointer = false;     // started by a press on the menu, not by a key
    std::vector<Hwnd> chain;    // open menus, root first
    Hwnd previousFocus = 0;
    Hwnd previousCapture = 0;
};

struct MenuState {
    std::vector<MenuEntry> items;
    int32_t hilite = -1;  // index of the highlighted item
    MenuMode mode;        // used on the root only
    Hwnd root = 0;        // while open in a menu mode: the root that drives it
};

MenuState* MenuOf(Hwnd menu);
bool IsActionBar(Hwnd menu);
// The item at `index`, none when out of range.
MenuEntry* MenuEntryAt(Hwnd menu, int32_t index);
// Finds the item with `id` in `menu` (and, with `deep`, in its submenus): the menu holding it and
// its index.
bool FindMenuItem(Hwnd menu, uint16_t id, bool deep, Hwnd* holder, int32_t* index);
// Moves the highlight (MIA_HILITED) to `index` (-1: none) and repaints what changed.
void SetMenuHilite(Hwnd menu, int32_t index);
bool IsSelectable(const MenuEntry& e);

// Geometry, in the menu's own coordinates (bottom-up).
Rect MenuItemRect(Hwnd menu, int32_t index);
// The item under `p` (menu coordinates), -1 for none.
int32_t MenuItemAt(Hwnd menu, Point p);
void PaintMenu(Hwnd menu);

// Menu mode.
MResult MenuModeMessage(Hwnd menu, uint32_t msg, MParam mp1, MParam mp2, bool* handled);
void StartMenuMode(Hwnd root, int32_t index, bool openSubmenu, bool byButton);
void EndMenuMode(Hwnd root);
// A mnemonic character sent to a menu outside menu mode.
bool MenuMnemonic(Hwnd menu, uint16_t ch);

}  // namespace winsys
