// Menus built by macros: every menu bar, pop-up menu and submenu is a menu record of one
// process-wide pool, with the window-system menu window behind it and its own list of items.
//
// A menu handle below 0x10000 is the index of a menu record; index 0 is taken once when the
// pool is first used and never handed out, so 0 is never a valid handle. A record is valid
// while its in-use word is set; every operation checks this first (-2055 "Invalid menu handle").
//
// Items are kept packed in the record's item list: an item's index is its position in the menu
// (0 first). Each item has a window-system command id (AllocMenuItemId); a submenu item has one
// too, and its `submenu` is the handle of the submenu's record. The root of a record is the
// handle of the menu bar or pop-up it belongs to (its own handle for those); any insertion,
// deletion, or change of an item's command or categories marks the root dirty, which makes the
// next command or category search rebuild the root's lookup table (menu_lookup.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_pool.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct MenuLookupTable;

// Item state flags (the value the state operations pass and the item keeps).
inline constexpr uint32_t kMenuChecked = 0x01;
inline constexpr uint32_t kMenuDisabled = 0x04;
inline constexpr uint32_t kMenuNewItem = 0x08;  // set on every new item; no window effect
inline constexpr uint32_t kMenuSubmenu = 0x10;  // insertion: make a submenu; query: is one
inline constexpr uint32_t kMenuSysCommand = 0x20;

inline constexpr int32_t kFirstTemplateMenuHandle = 0x10000;
inline constexpr uint16_t kLastCountedMenuId = 15997;

enum MenuKind : uint8_t { kMenuKindSubmenu = 0, kMenuKindBar = 2, kMenuKindPopup = 4 };
// The types CreateMenuRecord takes.
enum MenuRecordType : int32_t { kMakePopup = 0, kMakeMenuBar = 1, kMakeSubmenu = 2 };

struct MenuItem {
    bool is_submenu = false;
    std::string caption;     // "-" makes a separator; a tab separates the key text
    std::string help;        // help text (template property 162)
    std::string message;     // message-line text (template property 93)
    std::string categories;  // words separated by '|' (template property 94)
    bool has_categories = false;
    uint32_t state = kMenuNewItem;
    int32_t position = 0;  // written when the lookup table is built
    uint16_t id = 0;
    std::string command;   // a plain item's command text
    int32_t submenu = 0;   // a submenu item's menu handle
};

// Lives in the record pool (trivially copyable: the pool moves its array when it grows).
struct MenuRecord {
    int32_t in_use;
    int32_t free_link;
    std::vector<MenuItem>* items;  // null until the first item is added
    uint32_t winsys_menu;          // the menu window; 0 while a submenu has none yet
    MenuLookupTable* lookup;       // null until a command or category search
    int32_t root;
    int32_t owner;  // window id of the window showing it as its menu bar, 0 when not attached
    uint8_t kind;   // MenuKind
    uint8_t dirty;  // on the root: the lookup table must be rebuilt
};

// The texts an item is inserted or updated with; null leaves a text out (or keeps it).
struct MenuItemTexts {
    const char* caption = nullptr;
    const char* command = nullptr;
    const char* categories = nullptr;
    const char* help = nullptr;
    const char* message = nullptr;
};

// The record of a valid menu-record handle, else null.
MenuRecord* GetMenuRecord(int32_t menu);
// The record's item count (0 when it has none).
int32_t MenuItemCount(int32_t menu);
// The item at a position, null when the handle or the position is bad.
MenuItem* GetMenuItem(int32_t menu, int32_t position);

// Type kMakeMenuBar: a menu bar window; kMakePopup: a pop-up menu window with no owner;
// kMakeSubmenu: a record without a window. The new handle, or -1.
int32_t CreateMenuRecord(uint32_t owner_frame, int32_t type);
// Adds a plain item or (flags & kMenuSubmenu) a submenu item with a new empty submenu; a
// negative position or the count appends. 0 for a plain item, the new submenu's handle for a
// submenu item; -2055, -3015 (position past the count) or -8.
int32_t InsertMenuItem(int32_t menu, int32_t position, uint32_t flags, const MenuItemTexts& texts);
// Removes one item (a submenu item takes its submenu with it). A menu that never had items
// answers 0; -2055, -3015.
int32_t DeleteMenuItem(int32_t menu, int32_t position);
// Frees the items (submenus without their windows) and, with destroy_window, the lookup table
// and the menu window; the record goes back to the pool. -2055.
int32_t DestroyMenuRecord(int32_t menu, bool destroy_window);
// At shut-down: every menu bar or pop-up that no window shows, with its window.
void DestroyAllMenus();
// Gives every record back and forgets the pool (tests and the end of the program).
void ReleaseMenuPool();

// The next command id: a counter up to 15997, then the smallest id no item of any menu uses.
uint16_t AllocMenuItemId();

// The menu window of a valid handle, else 0.
uint32_t GetMenuPmHandle(int32_t menu);
// Marks the root of the menu dirty.
void MarkMenuDirty(int32_t menu);
// Puts caption, state and id (and submenu window) on the window-system item at the position.
bool ApplyMenuItemToWindow(const MenuRecord& record, int32_t position, const MenuItem& item,
                           std::string_view caption, uint32_t state);
// Visits every valid record.
template <typename Visit>
void ForEachMenuRecord(Visit visit);

// The pool itself (menu_records.cc).
RecordPool& MenuPool();

template <typename Visit>
void ForEachMenuRecord(Visit visit) {
    RecordPool& pool = MenuPool();
    for (int32_t i = 1; i < pool.high_water; ++i) {
        if (IsPoolRecordValid(&pool, i)) visit(i, *static_cast<MenuRecord*>(PoolRecordAt(&pool, i)));
    }
}

}  // namespace desktop
