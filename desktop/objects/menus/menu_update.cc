/*
 * Runs the update macros over a live menu and turns their answers into item states.
 * RunMenuOnUpdate finds the macros, fills the argument array and passes the menu to UpdateItems,
 * which calls it again for submenus, so the two recurse together. The macro lookups are kept in
 * g_update_macros between calls, and each answer is read from the rc cell.
 */
#include "desktop/objects/menus/menu_update.h"

#include <string>

#include "desktop/objects/menus/menu_records.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/containers.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/value_cell.h"

namespace desktop {

namespace {

constexpr int32_t kMacroWindowId = 1;
constexpr int32_t kElementMenu = 0;
constexpr int32_t kElementPosition = 1;
constexpr int32_t kElementOpening = 2;
constexpr int32_t kElementZero = 4;

// A procedure looked up by name once and remembered while its names table and entry last.
struct RememberedMacro {
    const char* name;
    const NamesTable* table = nullptr;
    int32_t index = 0;

    // A remembered index is used only while the table is the same and the entry is still a
    // procedure. A failed search leaves 0, so the next call searches again.
    int32_t Find(Interpreter& in) {
        if (table == in.names && index != 0 && (IsValidNameIndex(in.names, index) & kNameProcedure))
            return index;
        table = in.names;
        index = FindCommandToRun(in, name, kNameProcedure, false);
        return index;
    }
};

// The two update macros, each remembered with the names table it was found in.
struct UpdateMacros {
    RememberedMacro on_update{"_OnUpdate"};
    RememberedMacro on_update_init{"_OnUpdateInit"};
};
UpdateMacros g_update_macros;

void SetElement(ValueMemory* vm, int32_t array, int32_t index, int32_t value) {
    const int32_t cell = GetArrayElement(vm, array, index);
    if (cell != 0) SetCellInt(vm, cell, value);
}

// An rc that does not convert to an integer reads as 0, which UpdateItems takes as no change.
int32_t ReadRc(ValueMemory* vm) {
    int32_t rc = 0;
    return ValueToInt(vm, kRcCell, &rc) == 0 ? rc : 0;
}

void UpdateItems(Interpreter& in, int32_t on_update, int32_t menu, int32_t window_id,
                 int32_t array, bool submenu_opening) {
    // The count is read again on each pass, since a macro may have added or removed items.
    for (int32_t p = 0; p < MenuItemCount(menu); ++p) {
        SetElement(in.vm, array, kElementPosition, p);
        const MenuItem* item = GetMenuItem(menu, p);
        if (item->is_submenu) {
            // The nested call allocates its own array, so this menu's handle in element 0
            // survives, and it skips the init macro.
            RunMenuOnUpdate(in, item->submenu, window_id, false, submenu_opening);
            continue;
        }
        if (item->command.empty() || item->caption == "-") continue;
        // Copied because the argument points at the text while the macro runs, and the macro may
        // change the item list that owns the original.
        const std::string command = item->command;
        const CallArgument args[3] = {{kArgReference, array, nullptr},
                                      {kArgInt, window_id, nullptr},
                                      {kArgZText, 0, command.c_str()}};
        CallIndexInWindow(in, kMacroWindowId, on_update, false, 3, args);
        const uint32_t rc = uint32_t(ReadRc(in.vm));
        MenuItem* now = GetMenuItem(menu, p);  // the macro may have changed the menu
        MenuRecord* record = GetMenuRecord(menu);
        // The rc replaces the whole state and is not merged into it: an item at 0x08 whose macro
        // returns 0x05 ends up checked and disabled, without 0x08.
        if (now == nullptr || record == nullptr || rc == 0 || rc == now->state) continue;
        ApplyMenuItemToWindow(*record, p, *now, now->caption, rc);
        now->state = rc;
    }
}

}  // namespace

void RunMenuOnUpdate(Interpreter& in, int32_t menu, int32_t window_id, bool run_init,
                     bool submenu_opening) {
    const int32_t on_update = g_update_macros.on_update.Find(in);
    // Leaving before the array is allocated means there is nothing to free on this path.
    if (on_update == 0 || MenuItemCount(menu) == 0) return;
    const int32_t array = AllocCell(in.vm);
    if (array == 0) return;
    SetElement(in.vm, array, kElementMenu, menu);
    SetElement(in.vm, array, kElementOpening, submenu_opening ? 1 : 0);
    SetElement(in.vm, array, kElementZero, 0);
    if (run_init) {
        SetElement(in.vm, array, kElementPosition, 0);
        if (const int32_t init = g_update_macros.on_update_init.Find(in)) {
            const CallArgument args[2] = {{kArgReference, array, nullptr},
                                          {kArgInt, window_id, nullptr}};
            CallIndexInWindow(in, kMacroWindowId, init, false, 2, args);
        }
    }
    UpdateItems(in, on_update, menu, window_id, array, submenu_opening);
    FreeCell(in.vm, array);
}

}  // namespace desktop
