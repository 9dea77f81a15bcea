// Focus, capture, pointer, text cursor, keys and system metrics in the program's own
// vocabulary (top-down coordinates, key numbers, metric indexes).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

winsys::Hwnd QueryFocus();
bool SetFocusWindow(winsys::Hwnd window);
// Captures the pointer and asks the window to set its pointer shape (WM_USER+9).
bool CaptureMouse(winsys::Hwnd window);
bool ClearMouseCapture();
winsys::Hwnd QueryCapture();
// Desktop coordinates counted from the top.
void GetPointerPos(int32_t* x, int32_t* y);
bool SetPointerPosTopDown(int32_t x, int32_t y);
uint32_t QueryPointer();
// Id 4: the program's own pointer (resource 16000); others: the system pointer.
uint32_t GetSystemPointer(uint32_t id);
bool CreateCursorForWindow(winsys::Hwnd window, int32_t cx, int32_t cy, uint32_t flags);
// y is the cursor's top, counted from the window's top.
bool SetCursorPosTopDown(winsys::Hwnd window, int32_t x, int32_t y);
void PointFromMouseMsg(winsys::Hwnd window, winsys::MParam mp1, int ignored, int32_t* x,
                       int32_t* y);
// WM_CHAR with KC_VIRTUALKEY, without KC_KEYUP, and not Shift, Ctrl or Alt.
bool IsVirtualKeyPress(uint32_t msg, uint16_t flags, winsys::MParam mp2);
bool IsModifierKeyMsg(uint32_t msg, winsys::MParam mp1, winsys::MParam mp2);
// 0x80000000 when down: 1-3 the mouse buttons, 9 Shift, 10 Ctrl, 41 Alt (either side's key).
uint32_t GetKeyStateCompat(int key);
int32_t GetDoubleClickTime();
int32_t GetDoubleClickWidth();
int32_t GetDoubleClickHeight();
// Metric indexes of the program (0-59; see the table in the source); others answer 0.
int32_t QuerySystemMetric(int index);

}  // namespace desktop
