#include "pm/controls/simple/scroll_window.h"

#include "common/property_numbers.h"
#include "engine/editing/window_record.h"
#include "pm/controls/common_control_proc.h"
#include "pm/controls/common_control_proc_internal.h"
#include "pm/controls/native_control_proc.h"
#include "pm/controls/view_window_proc.h"
#include "pm/frontend/host_windows.h"
#include "pm/frontend/windows/window_classes.h"
#include "pm/objects/object_property.h"
#include "pm/objects/windows/auto_size.h"
#include "pm/objects/windows/control_layout.h"
#include "winsys/input.h"
#include "winsys/scroll_bar.h"
#include "winsys/window.h"

namespace {


// The view level with the scroll bar as the last one.
pm::MResult ScrollView(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return CommonControlWindowProc(&ScrollBarSubclassProc, hwnd, msg, mp1, mp2);
}

pm::MResult Paint(pm::Hwnd hwnd, WindowRecord* object, pm::MParam mp1, pm::MParam mp2) {
    if (PaintingSuppressed()) return ViewWindowProc(hwnd, pm::WM_PAINT, mp1, mp2);
    if (object->design_mode) {
        return CommonControlWindowProc(&ScrollBarSubclassProc, hwnd, pm::WM_PAINT, mp1, mp2);
    }
    return ScrollBarSubclassProc(hwnd, pm::WM_PAINT, mp1, mp2);
}

pm::MResult Activation(pm::Hwnd hwnd, WindowRecord* object, pm::MParam mp1, pm::MParam mp2) {
    if (!object->design_mode) {
        if (const int32_t answer = OwnActivationAnswer(object)) return answer;
    }
    switch (pm::LowWord(mp2)) {
    case 0:
        return 1;
    case kHitClient:
    case kHitHorzScroll:
    case kHitVertScroll:
        if (object->design_mode) {
            if (pm::QueryFocus() != hwnd) pm::SetFocus(hwnd);
        } else {
            ActivateFormOfObject(object);
        }
        return 1;
    default:
        return ScrollBarSubclassProc(hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
    }
}

pm::MResult AutoSize(WindowRecord* object) {
    if (Property(object, kPropAutoSize) == 0) return 0;
    LayoutGuard guard(object);
    if (!guard.entered()) return 0;
    const uint8_t modified = object->modified;
    int32_t width = Property(object, kPropWidth);
    int32_t height = Property(object, kPropHeight);
    ComputeAutoSize(object, &width, &height, true);
    MoveObjectWindow(object);
    object->modified = modified;
    return 0;
}

}  // namespace

pm::MResult ScrollWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_CREATE) {
        AdoptCreatedObject(hwnd, mp1);
        return ScrollBarSubclassProc(hwnd, msg, 0, mp2);
    }
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    if (object == nullptr) return ScrollView(hwnd, msg, mp1, mp2);
    switch (msg) {
    case pm::WM_PAINT:
        return Paint(hwnd, object, mp1, mp2);
    case pm::WM_MOUSEMOVE:
    case pm::WM_BUTTON1DOWN:
    case pm::WM_BUTTON1UP:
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

pm::MResult ScrollBarSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_MOUSEMOVE) return pm::ScrollBarProc(hwnd, msg, mp1, mp2);
    return BaseDefWindowProc(&pm::ScrollBarProc, hwnd, msg, mp1, mp2);
}
