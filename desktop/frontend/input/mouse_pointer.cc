/*
 * Keeps track of a mouse capture taken for a macro and turns shape indexes into pointers. The
 * capture functions record the object and window in `g_capture` and compare that record with the
 * window system's actual holder, since another window can take the capture without the record
 * changing. Shapes go from SetMousePointerShape through SelectPointerShape to PointerOfShape. For
 * the wait shape the pointer in use may first be posted to the utility window, and
 * RestoreWaitedPointer later puts it back.
 */
#include "desktop/frontend/input/mouse_pointer.h"

#include <array>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/utility_window.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kFirstOwnPointer = 243;
constexpr int32_t kLastOwnPointer = 255;
constexpr uint32_t kProgramPointerId = 4;  // GetSystemPointer's id of the program's own pointer

// What was asked for, not proof of who holds the mouse. `for_macro` can be set with `window` 0,
// when the object is null or has no client window.
struct CaptureState {
    bool for_macro = false;
    int32_t object_id = 0;
    winsys::Hwnd window = 0;  // the window captured for the object
};

CaptureState g_capture;

// Index 0-11: the system pointer the index names.
constexpr std::array<uint32_t, 12> kSystemShapes = {
    winsys::SPTR_ARROW,
    winsys::SPTR_ARROW,
    0 /* the program's pointer */,
    winsys::SPTR_TEXT,
    winsys::SPTR_ARROW /* the application icon */,
    winsys::SPTR_MOVE,
    winsys::SPTR_SIZENESW,
    winsys::SPTR_SIZENS,
    winsys::SPTR_SIZENWSE,
    winsys::SPTR_SIZEWE,
    winsys::SPTR_ARROW,
    winsys::SPTR_WAIT,
};

// Guards the table lookup in PointerOfShape: negative indexes and the gap 12-242 are refused.
bool IsShapeIndex(int32_t index) {
    return (index >= 0 && index <= kPointerWait) ||
           (index >= kFirstOwnPointer && index <= kLastOwnPointer);
}

// The program's own pointers: the window system has no pointer artwork of the program's, so
// each is the program pointer, looked up once.
uint32_t OwnPointer(int32_t) {
    // Looked up at the first call, not at program start; whatever that call returns is kept for
    // all own indexes.
    static const uint32_t pointer = GetSystemPointer(kProgramPointerId);
    return pointer;
}

}  // namespace

int32_t GetMouseCaptureState() {
    // A macro error may come before the window system starts (a damaged state file).
    if (!winsys::IsInitialized()) return kCaptureNone;
    const winsys::Hwnd holder = winsys::QueryCapture();
    if (holder == 0) return kCaptureNone;
    // The mark alone is not enough: if it was set for one window and another holds the capture
    // now, the answer is kCaptureByControl.
    if (g_capture.for_macro && holder == g_capture.window) return kCaptureForMacro;
    return kCaptureByControl;
}

// Answers from the record without asking who holds the capture, so the id remains after another
// window has taken the mouse.
int32_t MacroCaptureObjectId() {
    return g_capture.for_macro ? g_capture.object_id : 0;
}

winsys::Hwnd ObjectClientWindow(const WindowRecord* object) {
    if (object == nullptr) return 0;
    if (object->client_handle != 0) return object->client_handle;
    return object->form != nullptr ? object->form->client_handle : 0;
}

// The record is filled before CaptureMouse sends its pointer message, and it stays even if the
// capture fails. CaptureMouseForCurrentWindow checks the outcome and clears it.
void CaptureMouseForObject(WindowRecord* object) {
    g_capture.for_macro = true;
    g_capture.object_id = object ? object->id : 0;
    g_capture.window = ObjectClientWindow(object);
    if (g_capture.window != 0) CaptureMouse(g_capture.window);
}

void ReleaseMouseForObject(WindowRecord*) {
    g_capture = {};
    // IsInitialized comes first so that the mark can be cleared before the window system runs,
    // without querying it.
    if (winsys::IsInitialized() && winsys::QueryCapture() != 0) ClearMouseCapture();
}

bool CaptureMouseForCurrentWindow() {
    WindowRecord* current = CurrentWindow();
    if (current == nullptr) return false;
    CaptureMouseForObject(current);
    // Success is judged by the actual holder. Without the test for 0, an object without a window
    // would match "nobody holds the capture" and count as captured.
    if (g_capture.window != 0 && winsys::QueryCapture() == g_capture.window) return true;
    g_capture = {};  // not taken: nothing is held for the macro
    return false;
}

void ReleaseMouseCapture() {
    if (g_capture.window != 0 && winsys::QueryCapture() == g_capture.window) {
        ReleaseMouseForObject(nullptr);
        return;
    }
    g_capture = {};
}

uint32_t PointerOfShape(int32_t index) {
    if (!IsShapeIndex(index)) return 0;
    // The range test must come first, because the table ends at 11. Index 250 takes the own
    // pointer at once, index 2 does so through its 0 entry, and index 7 goes on to SPTR_SIZENS.
    if (index >= kFirstOwnPointer || kSystemShapes[size_t(index)] == 0) return OwnPointer(index);
    return winsys::QuerySysPointer(kSystemShapes[size_t(index)]);
}

void SelectPointerShape(int32_t index) {
    // A 0 from PointerOfShape leaves the current pointer in place.
    if (const uint32_t pointer = PointerOfShape(index)) winsys::SetPointer(pointer);
}

int32_t SetMousePointerShape(int32_t index) {
    if (!IsShapeIndex(index)) return index;
    const uint32_t wait = winsys::QuerySysPointer(winsys::SPTR_WAIT);
    if (winsys::QueryCapture() == 0 && index == kPointerWait) {
        // Read before SelectPointerShape replaces it. When the wait pointer is already showing
        // nothing is posted, so of two wait calls in a row the first one's saved pointer is the
        // one restored.
        const uint32_t in_use = winsys::QueryPointer();
        if (in_use != wait) PostToUtilityWindow(WM_UTIL_RESTORE_POINTER, in_use, 0);
    }
    SelectPointerShape(index);
    return index;
}

void RestoreWaitedPointer(uint32_t pointer) {
    if (winsys::QueryPointer() == winsys::QuerySysPointer(winsys::SPTR_WAIT))
        winsys::SetPointer(pointer);
}

bool IsPointerInWindow(const WindowRecord* object) {
    const winsys::Hwnd client = ObjectClientWindow(object);
    if (client == 0) return false;
    winsys::Point p = winsys::QueryPointerPos();
    // The pointer position is in desktop coordinates and must be mapped before it can be compared
    // with the client window's own rectangle.
    winsys::MapWindowPoints(winsys::kDesktop, client, &p, 1);
    winsys::Rect r;
    winsys::QueryWindowRect(client, &r);
    // Left and bottom belong to the window, right and top do not: with bottom 0 and top 100, rows
    // 0 to 99 are inside.
    return p.x >= r.left && p.x < r.right && p.y >= r.bottom && p.y < r.top;
}

winsys::Hwnd GetFocusWindow() {
    return winsys::QueryFocus();
}

// Forgets the record without releasing anything; a capture still held is then reported as
// kCaptureByControl.
void ResetMousePointerState() {
    g_capture = {};
}

}  // namespace desktop
