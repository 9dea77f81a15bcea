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

#include "engine/display/screen/text_geometry.h"
#include "winsys/pm_constants.h"
#include "winsys/pm_types.h"

struct WindowRecord;

inline constexpr uint32_t WM_RELAYOUT_OBJECT = pm::WM_USER + 48;

pm::MResult ViewWindowProc(pm::WindowProc next, pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1,
                           pm::MParam mp2);
// The same with the default procedure as the last level.
pm::MResult ViewWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2);

// The geometry of the object's view from its properties: left margin, font and bold font, list
// pictures and spacings (57, 53, 54, 55), list or editor style (19), the cursor-row frame
// (default option 15) and the editor's margin picture.
GeometryInputs ViewGeometryInputs(const WindowRecord* object);

// The colour entry all list windows paint with (0 when the pool had none left); its colours
// are those of `object` (properties 35 and 31) from this call on, and the object's screen
// builds its rows in it with those colours. Made on first use.
int32_t PrepareListColourSlot(const WindowRecord* object);
// The colour index the rows of the window's list view are built and painted in, its colours
// set from the window's object now: the list colour entry, or the text colour for an editor-
// style view (and when no entry fits a row image). The refresh asks it (engine/display/painting/list_colour.h).
uint8_t ListRowColour(WindowRecord* window);
