// Window operations the engine, the property handlers and the GUI built-ins share on the PM
// windows of window objects: the window state letter, rectangles mapped into a form or onto
// the screen, points converted between two objects' client spaces, scroll-bar ranges,
// invalidating and clipping object areas, and the help texts of system-menu commands.
//
// Coordinates are pixels counted from the top (TopDownPoint). An object without a client
// window of its own (a windowless image) lies at its position properties (40 x, 41 y,
// converted to pixels in its scale mode) in its parent's client window.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"
#include "winsys/core/pres_space.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// 'N', 'I' or 'M': 'N' for an object hidden by its window flags (bit 0 of property 101) or
// without a frame window, and for an editor control hosted by an extension library or without
// parent (the host's callbacks offer no window state); otherwise the frame window's state.
char GetWindowStateLetter(const WindowRecord* object);
// Puts the frame window into the state of the letter ('M', 'I', 'N' or 'R'; 'R' and 'N'
// restore). Nothing for an object hidden by its window flags, for a hosted or parentless
// editor control, or without a frame window.
void SetWindowStateLetter(WindowRecord* object, char letter);

// The range of the frame's horizontal ('H') or vertical ('V') scroll bar, or (any other
// letter) of the object's own window, a scroll-bar control. A maximum below the minimum
// becomes the minimum; an unchanged range is not sent again and the bar's position is kept.
// With `set_page` the page (thumb) size too. Nothing when the bar does not exist. Answers 0.
int32_t SetScrollBarRange(WindowRecord* object, int32_t minimum, int32_t maximum, char which,
                          int32_t page, bool set_page);

// The whole frame window invalidated (children not included) for editor windows, forms, text
// boxes, list boxes, help viewers, pictures, spins, trees and editor controls; others nothing.
// NXREFRESH 'R' invalidates through the refresh host's InvalidateWindow; this is the frame-only
// form.
void InvalidateObjectWindow(WindowRecord* object);
// Takes the object's area, grown by the margins on every side, out of the space's clip
// region (the space of the object's parent's client).
// A painted image takes its own rectangle out of the clip region (PaintImage); this is the same for
// any object.
void ExcludeObjectRect(winsys::Hps hps, WindowRecord* object, int32_t margin_x, int32_t margin_y);

// The message number of a system-menu command's help text; 0 when the menu is neither the
// main frame's nor the active editor window's system menu and the command is none of the
// known ones.
int32_t SystemMenuHelpCode(uint32_t command, winsys::Hwnd menu);
// With `show` the help text of the command goes onto the message line (not logged). 0, or 1
// when the item is no system-menu item.
int32_t ShowSystemMenuHelp(uint32_t command, winsys::Hwnd menu, bool show);

}  // namespace desktop
