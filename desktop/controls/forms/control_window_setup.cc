/*
 * Prepares a newly made window according to its object's type. SetUpControlWindow passes the
 * object to one helper, which reads the object's properties and applies them to the window; types
 * without a case are left alone. A text box is handled differently: its window is given
 * SubclassedObjectProc, which sends messages through NativeControlWindowProc with
 * InputFieldWindowProc behind it.
 */
#include "desktop/controls/forms/control_window_setup.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/forms/frame_decorations.h"
#include "desktop/controls/native_control_proc.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/windows/auto_size.h"
#include "engine/editing/window_record.h"
#include "winsys/controls/button.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kSizableBorder = 2;

// The check a button shows for its value: a negative value checks it, and a two-state check
// box shows any value above 1 as checked.
void ShowCheckState(WindowRecord* button) {
    const int32_t value = Property(button, kPropValue);
    int32_t state = value < 0 ? 1 : value;
    if (button->object_type == kTypeCheckBox && state > 1 && Property(button, kPropStyle) == 0) {
        state = 1;
    }
    // Catches what the check box rule let through: a radio button with value 7 shows as checked,
    // while a check box whose style is not 0 keeps 2 as a state of its own.
    if (state > 2) state = 1;
    winsys::SendMsg(winsys::Hwnd(button->client_handle), winsys::BM_SETCHECK, winsys::MParam(state),
                    0);
}

void ShowScrollRange(WindowRecord* bar) {
    const int32_t minimum = Property(bar, kPropMinimum);
    const int32_t maximum = Property(bar, kPropMaximum);
    // Both ends of the range share one message parameter, so each travels as its low 16 bits: a
    // minimum of -5 goes as 0xFFFB.
    winsys::SendMsg(winsys::Hwnd(bar->client_handle), winsys::SBM_SETSCROLLBAR,
                    winsys::MParam(Property(bar, kPropValue)),
                    winsys::MakeParam(uint16_t(minimum), uint16_t(maximum)));
}

void SubclassTextBox(WindowRecord* text_box) {
    const winsys::Hwnd window = winsys::Hwnd(text_box->client_handle);
    // SubclassedObjectProc ends in InputFieldWindowProc, so it may only replace that procedure; a
    // window with another one, or no window, is left as it is.
    if (window == 0 || RealProcOf(window) != &InputFieldWindowProc) return;
    SetWindowLongCompat(window, 0, reinterpret_cast<intptr_t>(&SubclassedObjectProc));
}

void TrimFormSystemMenu(WindowRecord* form) {
    if (form->embedded_slot != 0 || form->frame_handle == 0) return;
    const bool design = form->design_mode != 0;
    // In design mode the minimize and sizing flags are set whatever the properties say; the
    // maximize flag follows its property in both modes.
    TrimSystemMenu(winsys::Hwnd(form->frame_handle), design || Property(form, kPropMinButton) != 0,
                   Property(form, kPropMaxButton) != 0,
                   design || Property(form, kPropBorderStyle) == kSizableBorder);
}

}  // namespace

winsys::MResult SubclassedObjectProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2) {
    // Every text box is an input field: its own procedure is always the last level.
    return NativeControlWindowProc(&InputFieldWindowProc, hwnd, msg, mp1, mp2);
}

void SetUpControlWindow(WindowRecord* object) {
    switch (object->object_type) {
    case kTypeTextBox:
        SubclassTextBox(object);
        return;
    case kTypeForm:
        TrimFormSystemMenu(object);
        return;
    case kTypeCheckBox:
    case kTypeRadioButton:
        ShowCheckState(object);
        return;
    case kTypeHScroll:
    case kTypeVScroll:
        ShowScrollRange(object);
        return;
    default:
        return;
    }
}

}  // namespace desktop
