/*
 * Makes a window-system scroll bar behave as a form object. ScrollWindowProc looks up the object
 * and sends each message down one of three paths: straight to the scroll bar level, through the
 * common control procedure to it, or to the plain view procedure. Design mode decides for
 * painting, pointer messages and activation. A window without an object gets the common path for
 * everything but creation.
 */
#include "desktop/controls/simple/scroll_window.h"

#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/native_control_proc.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/windows/auto_size.h"
#include "desktop/objects/windows/control_layout.h"
#include "engine/editing/window_record.h"
#include "winsys/controls/scroll_bar.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The view level with the scroll bar as the last one.
winsys::MResult ScrollView(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                           winsys::MParam mp2) {
    return CommonControlWindowProc(&ScrollBarSubclassProc, hwnd, msg, mp1, mp2);
}

winsys::MResult Paint(winsys::Hwnd hwnd, WindowRecord* object, winsys::MParam mp1,
                      winsys::MParam mp2) {
    // While painting is suppressed the view procedure answers, in either mode, and the scroll bar
    // does not get the message.
    if (PaintingSuppressed()) return ViewWindowProc(hwnd, winsys::WM_PAINT, mp1, mp2);
    if (object->design_mode) {
        return CommonControlWindowProc(&ScrollBarSubclassProc, hwnd, winsys::WM_PAINT, mp1, mp2);
    }
    return ScrollBarSubclassProc(hwnd, winsys::WM_PAINT, mp1, mp2);
}

winsys::MResult Activation(winsys::Hwnd hwnd, WindowRecord* object, winsys::MParam mp1,
                           winsys::MParam mp2) {
    // In run mode a non-zero answer of the object's own takes precedence over the hit test below;
    // 0 means that there is none.
    if (!object->design_mode) {
        if (const int32_t answer = OwnActivationAnswer(object)) return answer;
    }
    // The low word is the hit-test code of the place under the pointer. Code 0 is answered 1
    // without moving the focus or activating a form.
    switch (winsys::LowWord(mp2)) {
    case 0:
        return 1;
    case kHitClient:
    case kHitHorzScroll:
    case kHitVertScroll:
        if (object->design_mode) {
            // Setting the focus only when it is elsewhere avoids needless focus messages to a
            // control that already has it.
            if (winsys::QueryFocus() != hwnd) winsys::SetFocus(hwnd);
        } else {
            ActivateFormOfObject(object);
        }
        return 1;
    default:
        return ScrollBarSubclassProc(hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
    }
}

winsys::MResult AutoSize(WindowRecord* object) {
    if (Property(object, kPropAutoSize) == 0) return 0;
    // The guard lives until the function returns, so it covers both the computation and the move.
    // If it is not entered, the layout is left as it is.
    LayoutGuard guard(object);
    if (!guard.entered()) return 0;
    // Automatic sizing is no edit by the user, so the modified mark is put back to what it was
    // before the size was computed and the window moved.
    const uint8_t modified = object->modified;
    int32_t width = Property(object, kPropWidth);
    int32_t height = Property(object, kPropHeight);
    ComputeAutoSize(object, &width, &height, true);
    MoveObjectWindow(object);
    object->modified = modified;
    return 0;
}

}  // namespace

winsys::MResult ScrollWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2) {
    if (msg == winsys::WM_CREATE) {
        // The object is tied to the window before the scroll bar sees the creation message; the
        // scroll bar itself gets 0 in place of mp1.
        AdoptCreatedObject(hwnd, mp1);
        return ScrollBarSubclassProc(hwnd, msg, 0, mp2);
    }
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    if (object == nullptr) return ScrollView(hwnd, msg, mp1, mp2);
    switch (msg) {
    case winsys::WM_PAINT:
        return Paint(hwnd, object, mp1, mp2);
    case winsys::WM_MOUSEMOVE:
    case winsys::WM_BUTTON1DOWN:
    case winsys::WM_BUTTON1UP:
        // In design mode these messages bypass the scroll bar, so that pressing on it does not
        // scroll.
        if (object->design_mode) return ViewWindowProc(hwnd, msg, mp1, mp2);
        return ScrollBarSubclassProc(hwnd, msg, mp1, mp2);
    case WM_MOUSE_ACTIVATE:
        return Activation(hwnd, object, mp1, mp2);
    case WM_OBJECT_LAYOUT:
        return AutoSize(object);
    default:
        return ScrollView(hwnd, msg, mp1, mp2);
    }
}

winsys::MResult ScrollBarSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2) {
    if (msg == winsys::WM_MOUSEMOVE) return winsys::ScrollBarProc(hwnd, msg, mp1, mp2);
    return BaseDefWindowProc(&winsys::ScrollBarProc, hwnd, msg, mp1, mp2);
}

}  // namespace desktop
