// Finding menu items (by command, category word or expression, position, command id or the
// submenu window they open) and changing their state and texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/menus/menu_records.h"

namespace desktop {

// Modes of the search key: a category word or expression, a command, a position.
inline constexpr char kByCategory = 'C';
inline constexpr char kByCommand = 'M';
inline constexpr char kByPosition = 'P';
inline constexpr int32_t kMenuTextMax = 1024;

// Sets the state of every matching item and, with replace, the texts given. Mode 'P' takes the
// position in `position`. 0 when an item matched; -2055, -3022 (none matched), -3015 (bad
// position), -2029 (no lookup table).
int32_t SetMenuItemState(int32_t menu, std::string_view key, int32_t position, uint32_t flags,
                         char mode, const MenuItemTexts& texts, bool replace);

// What GetMenuItemInfo gives of an item.
struct MenuItemInfoOut {
    uint32_t flags = 0;
    std::string caption, command, categories, help, message;
};
// The first matching item; for a submenu item flags carry 0x10 and the command is the
// submenu's handle as decimal text. -2055, -3022, -3015.
int32_t GetMenuItemInfo(int32_t menu, std::string_view key, int32_t position, char mode,
                        MenuItemInfoOut* out);

// The first plain item, depth-first, whose command ('M') is the text or whose categories ('C')
// hold the word: the menu holding it and its position. -2055, -3022.
int32_t FindMenuItem(int32_t menu, std::string_view text, char mode, int32_t* found_menu,
                     int32_t* position);

// The item with the id or, when submenu_window is not 0, the submenu item that opens that
// window. The item (null when none) with its menu and position.
MenuItem* FindMenuItemById(int32_t menu, uint16_t id, uint32_t submenu_window,
                           int32_t* found_menu, int32_t* position);

// Key texts shown after a tab in the captions: mode 'B' shows `key` on the item whose command
// (one of its tab-separated commands) is `command` and takes it off every other item showing
// it; 'U' only takes it off; 'C' takes every key text off. 0 or -2055.
int32_t SetMenuKeyText(int32_t menu, std::string_view command, std::string_view key, char mode);
// The caption rewritten as SetMenuKeyText rewrites it; false when it stays as it is.
bool RewriteKeyCaption(std::string_view caption, std::string_view commands,
                       std::string_view command, std::string_view key, char mode,
                       std::string* out);

// The menu window of the first submenu, depth-first, whose item caption is the text; 0 none.
uint32_t FindSubmenuByCaption(int32_t menu, std::string_view caption);

}  // namespace desktop
