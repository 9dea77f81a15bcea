/*
 * Holds the menu trees as pool records whose item lists mirror the menu windows, with a submenu
 * item owning the record of its submenu. Handles are pool indexes from 1, and record pointers are
 * fetched again after a record is created because the pool may move. Insertions and deletions
 * change the window and the list at the same position, then mark the tree changed so that lookup
 * tables are rebuilt. Bars and pop-ups get a window at creation, submenus when their item is
 * inserted.
 */
#include "desktop/objects/menus/menu_records.h"

#include <algorithm>
#include <new>

#include "common/error_codes.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/objects/menus/menu_lookup.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kPoolGrowth = 20;
constexpr int kWinsysPulldownKind = 0;
constexpr int kWinsysActionBarKind = 1;

struct MenuPoolState {
    RecordPool pool = RecordPool::Make(sizeof(MenuRecord), kPoolGrowth);
    uint16_t id_counter = 0;
};

MenuPoolState g_menus;

// Takes record 0 once, so that handles start at 1.
bool ReserveRecordZero() {
    if (g_menus.pool.high_water > 0) return true;
    return AllocPoolRecord(&g_menus.pool) != nullptr;
}

void FreeItemSubmenus(MenuRecord& record) {
    if (record.items == nullptr) return;
    // The list is copied: destroying a submenu never touches this record, but stay safe
    // against a record pointer that the pool may have moved.
    const std::vector<MenuItem> items = *record.items;
    for (const MenuItem& item : items) {
        // False frees the submenu's record, and its own submenus in turn, without destroying the
        // windows here.
        if (item.is_submenu) DestroyMenuRecord(item.submenu, false);
    }
}

bool IdInUse(uint16_t id) {
    bool used = false;
    ForEachMenuRecord([&](int32_t, MenuRecord& r) {
        if (used || r.items == nullptr) return;
        used = std::any_of(r.items->begin(), r.items->end(),
                           [&](const MenuItem& i) { return i.id == id; });
    });
    return used;
}

// The list is made on first use, so a menu that never had an insertion has a null list. Null comes
// back when memory runs out.
std::vector<MenuItem>* ItemsOf(MenuRecord* record) {
    if (record->items == nullptr) record->items = new (std::nothrow) std::vector<MenuItem>();
    return record->items;
}

int32_t InsertPlainItem(int32_t menu, int32_t position, uint32_t flags,
                        const MenuItemTexts& texts) {
    MenuRecord* record = GetMenuRecord(menu);
    std::vector<MenuItem>* items = ItemsOf(record);
    if (items == nullptr) return kErrInsufficientMemory;
    MenuItem item;
    item.caption = texts.caption ? texts.caption : "";
    item.command = texts.command ? texts.command : "";
    item.has_categories = texts.categories != nullptr;
    item.categories = texts.categories ? texts.categories : "";
    item.help = texts.help ? texts.help : "";
    item.message = texts.message ? texts.message : "";
    item.state = flags;
    item.id = AllocMenuItemId();
    const winsys::Hwnd window = record->winsys_menu;
    // Just these bits reach the window, while the item's state keeps all the flags.
    const uint32_t winsys_flags = flags & (kMenuChecked | kMenuDisabled | kMenuSysCommand);
    // The window comes first: if it refuses the item, the list is still unchanged and the two stay
    // in step.
    if (!AddMenuItem(window, WinsysMenuPosition(window, position), item.id, item.caption.c_str(),
                     winsys_flags)) {
        return kErrInsufficientMemory;
    }
    items->insert(position < 0 ? items->end() : items->begin() + position, std::move(item));
    return 0;
}

int32_t InsertSubmenuItem(int32_t menu, int32_t position, uint32_t flags,
                          const MenuItemTexts& texts) {
    // Created before the parent's record is fetched, since the allocation may move the pool. It
    // has no window until InsertSubmenuAt supplies one below.
    const int32_t submenu = CreateMenuRecord(0, kMakeSubmenu);
    if (submenu < 0) return kErrInsufficientMemory;
    MenuRecord* record = GetMenuRecord(menu);  // the pool may have moved
    std::vector<MenuItem>* items = ItemsOf(record);
    MenuItem item;
    item.is_submenu = true;
    item.submenu = submenu;
    item.caption = texts.caption ? texts.caption : "";
    item.has_categories = texts.categories != nullptr;
    item.categories = texts.categories ? texts.categories : "";
    item.help = texts.help ? texts.help : "";
    item.message = texts.message ? texts.message : "";
    // The state starts at this value whatever flags were passed; of those, the disabled bit alone
    // goes to the window.
    item.state = kMenuNewItem;
    item.id = AllocMenuItemId();
    const winsys::Hwnd window = items ? InsertSubmenuAt(record->winsys_menu, position, item.id,
                                                        item.caption.c_str(), flags & kMenuDisabled)
                                      : 0;
    if (window == 0) {
        DestroyMenuRecord(submenu, false);
        return kErrInsufficientMemory;
    }
    MenuRecord* sub = GetMenuRecord(submenu);
    sub->winsys_menu = window;
    // CreateMenuRecord made the submenu its own root. Taking the parent's root leads nested menus
    // to the top: with bar 1 and submenu 2, a submenu 3 inserted into 2 also gets root 1.
    sub->root = record->root;
    items->insert(position < 0 ? items->end() : items->begin() + position, std::move(item));
    return submenu;
}

}  // namespace

RecordPool& MenuPool() {
    return g_menus.pool;
}

// Handle 0 is the reserved record, and handles from kFirstTemplateMenuHandle up are refused, so
// both give null. Do not keep the pointer across the creation of another record.
MenuRecord* GetMenuRecord(int32_t menu) {
    if (menu <= 0 || menu >= kFirstTemplateMenuHandle) return nullptr;
    if (!IsPoolRecordValid(&g_menus.pool, menu)) return nullptr;
    return static_cast<MenuRecord*>(PoolRecordAt(&g_menus.pool, menu));
}

// An unknown menu counts as empty, so loops over its items simply do nothing.
int32_t MenuItemCount(int32_t menu) {
    const MenuRecord* record = GetMenuRecord(menu);
    return record && record->items ? int32_t(record->items->size()) : 0;
}

// The pointer leads into the item vector, so an insertion or deletion in the same menu can
// invalidate it.
MenuItem* GetMenuItem(int32_t menu, int32_t position) {
    MenuRecord* record = GetMenuRecord(menu);
    if (record == nullptr || record->items == nullptr || position < 0 ||
        position >= int32_t(record->items->size())) {
        return nullptr;
    }
    return &(*record->items)[size_t(position)];
}

int32_t CreateMenuRecord(uint32_t /*owner_frame*/, int32_t type) {
    if (!ReserveRecordZero()) return -1;
    auto* record = static_cast<MenuRecord*>(AllocPoolRecord(&g_menus.pool));
    if (record == nullptr) return -1;
    const int32_t handle = PoolRecordIndex(&g_menus.pool, record);
    record->kind = type == kMakeMenuBar ? kMenuKindBar
                   : type == kMakePopup ? kMenuKindPopup
                                        : kMenuKindSubmenu;
    record->root = handle;
    if (type == kMakeMenuBar || type == kMakePopup) {
        record->winsys_menu = CreatePopupMenuWindow(
            type == kMakeMenuBar ? kWinsysActionBarKind : kWinsysPulldownKind, 0);
        if (record->winsys_menu == 0) {
            FreePoolRecord(&g_menus.pool, record);
            return -1;
        }
    }
    return handle;
}

int32_t InsertMenuItem(int32_t menu, int32_t position, uint32_t flags,
                       const MenuItemTexts& texts) {
    if (GetMenuRecord(menu) == nullptr) return kErrInvalidMenuHandle;
    const int32_t count = MenuItemCount(menu);
    // The helpers append on a negative position. With three items, 3 becomes -1 and appends, 4 is
    // refused, and 1 inserts before the second item.
    if (position > count) return kErrInvalidArgument;
    if (position == count) position = -1;
    const int32_t result = (flags & kMenuSubmenu) ? InsertSubmenuItem(menu, position, flags, texts)
                                                  : InsertPlainItem(menu, position, flags, texts);
    // A plain item gives 0 and a submenu its handle, so a result of 0 or more is success.
    if (result >= 0) MarkMenuDirty(menu);
    return result;
}

int32_t DeleteMenuItem(int32_t menu, int32_t position) {
    MenuRecord* record = GetMenuRecord(menu);
    if (record == nullptr) return kErrInvalidMenuHandle;
    if (record->items == nullptr) return 0;
    std::vector<MenuItem>& items = *record->items;
    if (position < 0 || position >= int32_t(items.size())) return kErrInvalidArgument;
    // Moved out before the erase destroys it, because its submenu handle is still needed below.
    const MenuItem item = std::move(items[size_t(position)]);
    items.erase(items.begin() + position);
    DeleteMenuItemAt(record->winsys_menu, position);  // the submenu window goes with its item
    if (item.is_submenu) DestroyMenuRecord(item.submenu, false);
    MarkMenuDirty(menu);
    return 0;
}

// Takes the submenus down first, then the item list, the window if asked, the lookup table and at
// last the pool record. The item that opened this menu stays in its parent's list; DeleteMenuItem
// removes that before calling here.
int32_t DestroyMenuRecord(int32_t menu, bool destroy_window) {
    MenuRecord* record = GetMenuRecord(menu);
    if (record == nullptr) return kErrInvalidMenuHandle;
    FreeItemSubmenus(*record);
    record = GetMenuRecord(menu);
    delete record->items;
    record->items = nullptr;
    if (destroy_window) {
        FreeMenuLookupTable(record->lookup);
        record->lookup = nullptr;
        // The window may have gone with the frame that showed it.
        if (record->winsys_menu != 0 && winsys::IsWindow(record->winsys_menu))
            winsys::DestroyWindow(record->winsys_menu);
    }
    // Without destroy_window the lookup table still belongs to the record and goes with it.
    FreeMenuLookupTable(record->lookup);
    *record = MenuRecord{1, 0, nullptr, 0, nullptr, 0, 0, 0, 0};
    FreePoolRecord(&g_menus.pool, record);
    return 0;
}

void DestroyAllMenus() {
    ForEachMenuRecord([](int32_t handle, MenuRecord& record) {
        // Submenus go with their parents, and menus that have an owner are left alone.
        if (record.kind != kMenuKindSubmenu && record.owner == 0) DestroyMenuRecord(handle, true);
    });
}

void ReleaseMenuPool() {
    ForEachMenuRecord([](int32_t handle, MenuRecord& record) {
        if (record.kind != kMenuKindSubmenu) DestroyMenuRecord(handle, true);
    });
    // Submenu records that no bar or pop-up led to are still there after the first pass; they are
    // freed without destroying windows.
    ForEachMenuRecord([](int32_t handle, MenuRecord&) { DestroyMenuRecord(handle, false); });
    ReleaseRecordPool(&g_menus.pool);
    g_menus.id_counter = 0;
}

// Counts up to kLastCountedMenuId, then looks for the lowest id from 1 to 65534 that no item
// holds, so ids of deleted items can come back. 0 means none is free. The search goes through the
// records again for each candidate, so it is much slower than counting.
uint16_t AllocMenuItemId() {
    if (g_menus.id_counter < kLastCountedMenuId) return ++g_menus.id_counter;
    for (uint16_t id = 1; id < 0xFFFF; ++id) {
        if (!IdInUse(id)) return id;
    }
    return 0;
}

// The next counted id is value + 1; a value at or past kLastCountedMenuId sends the next request
// straight to the search.
void SetMenuIdCounter(uint16_t value) {
    g_menus.id_counter = value;
}

uint32_t GetMenuPmHandle(int32_t menu) {
    const MenuRecord* record = GetMenuRecord(menu);
    return record ? record->winsys_menu : 0;
}

void MarkMenuDirty(int32_t menu) {
    NoteMenuTreeChanged();
    const MenuRecord* record = GetMenuRecord(menu);
    if (record == nullptr) return;
    if (MenuRecord* root = GetMenuRecord(record->root)) root->dirty = 1;
}

// Caption and state come apart from the item because callers update the window before storing the
// new values. The caption is copied since a string_view need not end in a zero byte.
bool ApplyMenuItemToWindow(const MenuRecord& record, int32_t position, const MenuItem& item,
                           std::string_view caption, uint32_t state) {
    const std::string text(caption);
    const uint32_t submenu = item.is_submenu ? GetMenuPmHandle(item.submenu) : 0;
    return ModifyMenuItem(record.winsys_menu, position, item.id, submenu, text.c_str(),
                          state & (kMenuChecked | kMenuDisabled));
}

}  // namespace desktop
