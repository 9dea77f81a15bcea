// Bringing the state of menu items up to date just before a menu opens: the macro
// "_OnUpdateInit" once per opening, then "_OnUpdate" for every plain item with a command; a
// non-zero rc that differs from the item's state becomes its state.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

// The macros get an array by reference (element 0 the menu handle, 1 the item's position, 2
// whether a submenu is opening (1) or a pop-up is about to be shown (0), 4 zero), the window id
// and, for "_OnUpdate", the item's command. Nothing happens without "_OnUpdate" or without
// items. The macros may change menus: the item list is read again after every call.
void RunMenuOnUpdate(Interpreter& in, int32_t menu, int32_t window_id, bool run_init,
                     bool submenu_opening);

}  // namespace desktop
