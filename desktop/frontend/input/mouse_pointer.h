// The mouse capture of window objects and the pointer shapes of the program.
//
// The capture state tells who holds the mouse: nobody, a window object for a running macro
// (CaptureMouseForObject, as a macro's wait for input does), or something else, such as a
// control dragging its selection. Invariant: the macro mark is set only while the capture was
// taken for an object and not released through ReleaseMouseForObject.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr int32_t kCaptureNone = 0;
inline constexpr int32_t kCaptureByControl = 1;
inline constexpr int32_t kCaptureForMacro = 2;

// 0 no window holds the capture; 2 the object captured for a macro holds it; 1 another window.
int32_t GetMouseCaptureState();
// The window object whose capture is held for a macro (0 when none).
int32_t MacroCaptureObjectId();
// Marks the capture as held for a macro, remembers the object and captures the mouse for its
// client window (its form's client when it has no window of its own).
void CaptureMouseForObject(WindowRecord* object);
// Clears the mark and releases the capture directly, whoever holds it.
void ReleaseMouseForObject(WindowRecord* object);

// A macro's wait for input captures the mouse for the current window object (as
// CaptureMouseForObject); false when there is no current window or it did not get the capture.
bool CaptureMouseForCurrentWindow();
// Ends the capture a macro took: released (as ReleaseMouseForObject) while the window captured
// for the macro still holds it; a window that took the capture away meanwhile keeps it, and
// only the macro mark is cleared.
void ReleaseMouseCapture();

// Indexes 0-11 and 243-255 (others do nothing): the shape is set, and when nobody holds the
// capture and the shape is the wait pointer (11), the pointer in use is posted to the utility
// window, which puts it back once the queue is reached. Answers the index.
int32_t SetMousePointerShape(int32_t index);
inline constexpr int32_t kPointerWait = 11;
// The pointer of an index: 0-11 system pointers, 243-255 the program's own; 0 for others.
uint32_t PointerOfShape(int32_t index);
// Sets the pointer of the index; nothing for an index outside 0-11 and 243-255.
void SelectPointerShape(int32_t index);
// Puts the pointer back after a wait (the utility window's WM_USER+55): only while the pointer
// is still the wait pointer.
void RestoreWaitedPointer(uint32_t pointer);

// True when the pointer lies inside the object's client window.
// Entry point of this interface; nothing in the editor calls it yet.
bool IsPointerInWindow(const WindowRecord* object);
// The window that has the keyboard focus.
// Entry point of this interface; nothing in the editor calls it yet.
winsys::Hwnd GetFocusWindow();
// The client window of an object, or of its form when it has none of its own (0: none).
winsys::Hwnd ObjectClientWindow(const WindowRecord* object);

}  // namespace desktop
