// The parts of the common control procedure shared between its files.
#pragma once

#include <cstdint>

#include "winsys/pm_types.h"

struct WindowRecord;

// next(hwnd, msg, mp1, mp2), or 0 when there is no next procedure.
pm::MResult PassOn(pm::WindowProc next, pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1,
                   pm::MParam mp2);
// The object of the id when it still exists (a handler may have destroyed it).
WindowRecord* ObjectIfAlive(int32_t id);
// The object's tables bind the event (the last-command registers are left as they were).
bool ObjectBindsEvent(WindowRecord* object, int32_t code);
// Raises the object's event through its tables (no arguments).
void RaiseControlEvent(int32_t id, int32_t code, bool refresh);
// Below the minimum: the minimum; else above the maximum: the maximum.
int32_t ClampScrollValue(int32_t value, int32_t minimum, int32_t maximum);

pm::MResult FocusGained(pm::WindowProc next, pm::Hwnd hwnd, WindowRecord* object, pm::MParam mp1,
                        pm::MParam mp2);
pm::MResult FocusLost(pm::WindowProc next, pm::Hwnd hwnd, WindowRecord* object, pm::MParam mp1,
                      pm::MParam mp2);
pm::MResult MouseActivation(pm::WindowProc next, pm::Hwnd hwnd, WindowRecord* object,
                            pm::MParam mp1, pm::MParam mp2);
pm::MResult SetControlPointer(pm::WindowProc next, pm::Hwnd hwnd, WindowRecord* object,
                              pm::MParam mp1, pm::MParam mp2);
pm::MResult PaintControl(pm::WindowProc next, pm::Hwnd hwnd, WindowRecord* object,
                         pm::MParam mp1, pm::MParam mp2);
// The procedure of an editor view's window: the MDI child's or the list's.
bool IsEditorViewProcedure(pm::WindowProc proc);
// Fills a window's update area with the background colour of `colour_object` (property 31 with
// the dialog defaults).
void FillWithDialogBackground(pm::Hwnd hwnd, const WindowRecord* colour_object,
                              const pm::Rect& area);
