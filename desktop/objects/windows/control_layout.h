// The layout of controls after their size, style or font changed: the three parts of a combo
// box (button, text box, list) and the drop-down of its list, the re-layout of a view window
// (list boxes, editor controls, editor windows; WM_USER+48 and the MDI child after a font
// change), and moving an object's frame to its position properties.
//
// A combo box of style 0 or 2 has a button and drops its list down on the screen; style 1
// shows its list below the text box all the time. Parts store their positions and sizes in
// their own scale modes (a dropped list's in screen coordinates).
#pragma once

#include <cstdint>

#include "common/property_numbers.h"
#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Positions and sizes the combo box's parts from its size and style (0, 1 or 2; others leave
// it alone). Nothing for a combo box that lacks its text or list part.
void LayoutComboParts(WindowRecord* combo);
// The button is visible unless the style is 1, the list only for style 1; then the layout.
// Called when a combo box switches between a fixed list and a drop-down one.
void ApplyComboStyle(WindowRecord* combo);
// Drops the list part down (below the text part, or above it when it would leave the screen)
// or hides it; nothing when property 11 already says so.
void ShowComboList(WindowRecord* list, bool show);
// The re-layout of the view window `window` (its client): nothing for an object without a view
// or while its layout guard is set. A list box or editor control first fits its height to
// whole lines (the move's WM_SIZE lays it out again); everything else sets its screen up.
void LayoutEditorViewWindow(winsys::Hwnd window);
// Moves and sizes the object's frame window to properties 40, 41, 39, 36 (pixels), redrawn.
void MoveObjectWindow(WindowRecord* object);
// Writes a rectangle in pixels into properties 40, 41, 39, 36 in the object's scale mode.
void StoreObjectRect(WindowRecord* object, int32_t x, int32_t y, int32_t w, int32_t h);

// Connects the layout to the layers below: the editor windows' resize, re-layout and pointer
// hooks, the input fields' font source and the API slot of NXGUICMDLINEAUTORESIZE.
void InstallControlLayout();

}  // namespace desktop
