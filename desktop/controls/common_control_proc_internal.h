// The parts of the common control procedure shared between its files.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// next(hwnd, msg, mp1, mp2), or 0 when there is no next procedure.
winsys::MResult PassOn(winsys::WindowProc next, winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                       winsys::MParam mp2);
// The object of the id when it still exists (a handler may have destroyed it).
WindowRecord* ObjectIfAlive(int32_t id);
// The object's tables bind the event (the last-command registers are left as they were).
bool ObjectBindsEvent(WindowRecord* object, int32_t code);
// Raises the object's event through its tables (no arguments).
void RaiseControlEvent(int32_t id, int32_t code, bool refresh);
// Below the minimum: the minimum; else above the maximum: the maximum.
int32_t ClampScrollValue(int32_t value, int32_t minimum, int32_t maximum);

winsys::MResult FocusGained(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                            winsys::MParam mp1, winsys::MParam mp2);
winsys::MResult FocusLost(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                          winsys::MParam mp1, winsys::MParam mp2);
winsys::MResult MouseActivation(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                                winsys::MParam mp1, winsys::MParam mp2);
winsys::MResult SetControlPointer(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                                  winsys::MParam mp1, winsys::MParam mp2);
winsys::MResult PaintControl(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                             winsys::MParam mp1, winsys::MParam mp2);
// The procedure of an editor view's window: the MDI child's or the list's.
bool IsEditorViewProcedure(winsys::WindowProc proc);
// Fills a window's update area with the background color of `color_object` (property 31 with
// the dialog defaults).
void FillWithDialogBackground(winsys::Hwnd hwnd, const WindowRecord* color_object,
                              const winsys::Rect& area);

}  // namespace desktop
