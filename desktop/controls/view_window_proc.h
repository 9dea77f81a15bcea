// The level between the own class procedures of the controls and the common control procedure:
// the view level of list boxes, editor controls, the lists of combo boxes and the other classes
// with a procedure of their own.
//
// A window whose object shows a view (a hidden buffer) gets its screen record here on
// WM_CREATE and is painted by the editor painting on WM_PAINT, like an editor window; the level
// also answers mouse activation for views and the re-layout request (WM_USER+48). Everything
// else passes on to CommonControlWindowProc with the given next procedure.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/screen/text_geometry.h"
#include "winsys/base/constants.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr uint32_t WM_RELAYOUT_OBJECT = winsys::WM_USER + 48;

winsys::MResult ViewWindowProc(winsys::WindowProc next, winsys::Hwnd hwnd, uint32_t msg,
                               winsys::MParam mp1, winsys::MParam mp2);
// The same with the default procedure as the last level.
winsys::MResult ViewWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2);

// The geometry of the object's view from its properties: left margin, font and bold font, list
// pictures and spacings (57, 53, 54, 55), list or editor style (19), the cursor-row frame
// (default option 15) and the editor's margin picture.
GeometryInputs ViewGeometryInputs(const WindowRecord* object);

// The color entry all list windows paint with (0 when the pool had none left); its colors
// are those of `object` (properties 35 and 31) from this call on, and the object's screen
// builds its rows in it with those colors. Made on first use.
int32_t PrepareListColorSlot(const WindowRecord* object);
// The color index the rows of the window's list view are built and painted in, its colors
// set from the window's object now: the list color entry, or the text color for an editor-
// style view (and when no entry fits a row image). The refresh asks it
// (engine/display/painting/list_color.h).
uint8_t ListRowColor(WindowRecord* window);

}  // namespace desktop
