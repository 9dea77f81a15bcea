/*
 * Supplies window procedures for two kinds of control, and helpers that other control procedures
 * share. NativeControlWindowProc stands in front of a window-system control: it settles focus
 * loss, hit tests, activation and layout by object type and design mode, and otherwise goes
 * through CommonControlWindowProc with the control's own procedure as next. SelfPaintedControlProc
 * serves controls drawn by a painter function and falls back to ViewWindowProc. Both depend on the
 * window being tied to its record, which AdoptCreatedObject does at creation.
 */
#include "desktop/controls/native_control_proc.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

constexpr int32_t kComboListAlwaysShown = 1;

// Outside design mode these types get their mouse messages through PassOn, without the common
// handling.
bool IsButton(int32_t type) {
    return type == kTypeCheckBox || type == kTypeCommandButton || type == kTypeRadioButton;
}

// After a part of a drop-down combo box lost the focus its list is hidden.
winsys::MResult PartLostFocus(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                              winsys::MParam mp1, winsys::MParam mp2) {
    if (object->design_mode) return CommonControlWindowProc(next, hwnd, WM_FOCUS_LOST, mp1, mp2);
    // Handling the focus loss can end the object, so only its id is kept across the call.
    const int32_t id = object->id;
    const winsys::MResult result = CommonControlWindowProc(next, hwnd, WM_FOCUS_LOST, mp1, mp2);
    object = ObjectIfAlive(id);
    if (object == nullptr) return result;
    WindowRecord* combo = ComboOfPart(object);
    // An object outside a combo box, or in one whose list is always shown, has nothing to hide.
    if (combo == nullptr || Property(combo, kPropStyle) == kComboListAlwaysShown) {
        return result;
    }
    WindowRecord* list = ObjectIfAlive(combo->combo_parts[1]);
    if (list != nullptr && Property(list, kPropVisible) != 0) ShowComboList(list, false);
    // In a drop-down combo box only the text box passes on the answer of the common handling; the
    // other parts answer 0.
    return object->object_type == kTypeTextBox ? result : 0;
}

winsys::MResult HitTest(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                        winsys::MParam mp1, winsys::MParam mp2) {
    const int32_t type = object->object_type;
    // In design mode a frame or label claims the point as its own client area, so that it can be
    // picked with the mouse.
    if (object->design_mode && (type == kTypeFrame || type == kTypeLabel)) return kHitClient;
    if (!object->design_mode && type == kTypeFrame) {
        // The hook is optional. A frame in use claims the point only when the hook finds a child
        // there; without a hook or a child the common handling decides.
        const auto find = ControlProcHooks().find_child_at_point;
        if (find != nullptr &&
            find(object, winsys::LowShort(mp2), winsys::HighShort(mp2)) != nullptr) {
            return kHitClient;
        }
    }
    return CommonControlWindowProc(next, hwnd, WM_HIT_TEST, mp1, mp2);
}

winsys::MResult Activation(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                           winsys::MParam mp1, winsys::MParam mp2) {
    if (object->object_type == kTypeTextBox || object->design_mode) {
        return CommonControlWindowProc(next, hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
    }
    // Code 0 is answered at once, code 1 first activates the object's form, and any other code is
    // left to the control's own procedure. Text boxes and objects in design mode have already left
    // through the common handling.
    switch (winsys::LowWord(mp2)) {
    case 0:
        return 1;
    case 1:
        ActivateFormOfObject(object);
        return 1;
    default:
        return PassOn(next, hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
    }
}

}  // namespace

winsys::MResult NativeControlWindowProc(winsys::WindowProc next, winsys::Hwnd hwnd, uint32_t msg,
                                        winsys::MParam mp1, winsys::MParam mp2) {
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    if (object == nullptr) return CommonControlWindowProc(next, hwnd, msg, mp1, mp2);
    switch (msg) {
    case winsys::WM_MOUSEMOVE:
    case winsys::WM_BUTTON1DOWN:
    case winsys::WM_BUTTON1UP:
    case winsys::WM_BUTTON1DBLCLK:
        // The window-system button handles its own clicks.
        if (IsButton(object->object_type) && !object->design_mode) {
            return PassOn(next, hwnd, msg, mp1, mp2);
        }
        return CommonControlWindowProc(next, hwnd, msg, mp1, mp2);
    case WM_FOCUS_LOST:
        return PartLostFocus(next, hwnd, object, mp1, mp2);
    case WM_HIT_TEST:
        return HitTest(next, hwnd, object, mp1, mp2);
    case WM_MOUSE_ACTIVATE:
        return Activation(next, hwnd, object, mp1, mp2);
    case WM_OBJECT_LAYOUT: {
        // Setting the font may bring this message back to the same object; the inner call finds
        // the guard taken and returns 0. The guard is held until the return value has been worked
        // out, so it covers PassOn below as well.
        LayoutGuard guard(object);
        if (!guard.entered()) return 0;
        ApplyObjectFont(object);
        // A text box's field reads its font from the object itself: told too, it takes the new
        // font and height.
        if (object->object_type == kTypeTextBox) return PassOn(next, hwnd, msg, mp1, mp2);
        return 0;
    }
    default:
        return CommonControlWindowProc(next, hwnd, msg, mp1, mp2);
    }
}

// Expects the WindowRecord pointer that WM_CREATE carries in mp1. Once SetWindowObjectId has run,
// WindowObjectFromHwnd can find the record from the window. With null nothing is tied, and later
// messages find no object.
WindowRecord* AdoptCreatedObject(winsys::Hwnd hwnd, winsys::MParam creation_data) {
    auto* object = reinterpret_cast<WindowRecord*>(creation_data);
    if (object == nullptr) return nullptr;
    object->frame_handle = uint32_t(FrameOfClient(hwnd));
    object->client_handle = uint32_t(hwnd);
    SetWindowObjectId(hwnd, object);
    return object;
}

// The object is looked up before the switch, but during WM_CREATE the window is not tied to one
// yet, so that case works from mp1 alone.
winsys::MResult SelfPaintedControlProc(ControlPainter paint, winsys::Hwnd hwnd, uint32_t msg,
                                       winsys::MParam mp1, winsys::MParam mp2) {
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    switch (msg) {
    case winsys::WM_CREATE:
        AdoptCreatedObject(hwnd, mp1);
        break;
    case winsys::WM_PAINT:
        // Without a record, or while painting is suppressed, the painter is not called and the
        // view level gets the message.
        if (object == nullptr || PaintingSuppressed()) break;
        paint(hwnd, object);
        return 0;
    case WM_MOUSE_ACTIVATE:
        // DefaultWindowProc is next here, so mouse activation bypasses the view level.
        return CommonControlWindowProc(&DefaultWindowProc, hwnd, msg, mp1, mp2);
    default:
        break;
    }
    return ViewWindowProc(hwnd, msg, mp1, mp2);
}

// True while a host child window is being made; WM_PAINT then goes to ViewWindowProc instead of a
// control's own painting.
bool PaintingSuppressed() {
    return HostChildBeingMade();
}

// Marks a layout as running with one bit of the object's layout_guard, leaving the other bits
// alone. If the bit is already set, entered() is false and the caller must return without laying
// out.
LayoutGuard::LayoutGuard(WindowRecord* object)
    : id_(object->id), entered_((object->layout_guard & kLayoutRunning) == 0) {
    if (entered_) object->layout_guard |= kLayoutRunning;
}

// Only the guard that set the bit clears it, so an inner guard cannot end the outer one's
// protection. The object is found by id because the layout may have destroyed it.
LayoutGuard::~LayoutGuard() {
    if (!entered_) return;
    if (WindowRecord* object = ObjectIfAlive(id_)) object->layout_guard &= ~kLayoutRunning;
}

int32_t OwnActivationAnswer(const WindowRecord* object) {
    return Property(object, kPropMouseActivation);
}

}  // namespace desktop
