// Menus on windows: a menu bar attached to an editor window or form, a pop-up shown at a point,
// menus destroyed later through a posted request, and the menu that goes with its object.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// The frame that shows the window's menu bar: the main frame for an editor window, else the
// window's own frame.
uint32_t MenuFrameOf(const WindowRecord* window);
// Makes the menu bar the window's menu (menu 0 removes it). -2055, -2054 (a pop-up), -2056
// (attached to another window); attaching the window's own menu again is 0.
int32_t AttachMenuBar(WindowRecord* window, int32_t menu);
// Shows the pop-up for the window (0 = current) at x, y (screen pixels, y from the top) and
// runs its messages until it closes; the update macros run first. -2088, -2055, -2053, -2052.
int32_t ShowPopupMenuRecord(Interpreter& in, int32_t window_id, int32_t menu, uint32_t flags,
                            int32_t x, int32_t y);
// Posts WM_USER+50 for the menu: to the owner of the open popup when it is that popup, else to
// the utility window; destroyed at once when neither can take it.
void PostMenuRecordDestroy(int32_t menu);
// Asks the owner window's frame to lay out its menu bar again.
void RedrawMenuBar(int32_t menu);
// The menu bar of an object that is being destroyed goes with it (object destruction calls
// this before the object's frame window goes).
void DestroyObjectMenu(WindowRecord* object);

// The interpreter the menu update macros and commands run on while a pop-up is shown (the
// utility window's otherwise).
Interpreter* MenuInterpreter();

}  // namespace desktop
