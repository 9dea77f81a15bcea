/*
 * Runs window-system buttons as objects of a form. ButtonWindowProc ties a new window to its
 * object, then sends later messages through the shared native-control procedure with
 * ButtonSubclassProc as the level below, which screens focus messages before the button gets them.
 * Clicks take another way: the parent calls NotifyButtonClick, which finds the object from the
 * child window and passes it to HandleButtonClick.
 */
#include "desktop/controls/simple/button_window.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/native_control_proc.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/editing/window_record.h"
#include "winsys/controls/button.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

bool IsButton(int32_t type) {
    return type == kTypeCheckBox || type == kTypeCommandButton || type == kTypeRadioButton;
}

// A radio button that gets the focus by the keyboard becomes the checked one of its group.
void CheckRadioOnFocus(WindowRecord* object) {
    if (object->object_type != kTypeRadioButton || object->design_mode) return;
    // A button that is already checked is left alone, so returning the focus to it does not set
    // and show its value again.
    if (Property(object, kPropValue) != 0) return;
    SetPropertyField(object->property_words, kPropValue, 1);
    ShowObjectValue(object, 1, 0);
}

}  // namespace

winsys::MResult ButtonWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2) {
    if (msg == winsys::WM_CREATE) {
        AdoptCreatedObject(hwnd, mp1);
        return ButtonSubclassProc(hwnd, msg, 0, mp2);  // the button takes no control data
    }
    return NativeControlWindowProc(&ButtonSubclassProc, hwnd, msg, mp1, mp2);
}

winsys::MResult ButtonSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2) {
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    if (object != nullptr) {
        if (object->design_mode && msg == winsys::WM_FOCUSCHANGE) {
            return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
        }
        if (msg == WM_FOCUS_GAINED) {
            // The id is taken beforehand because checking the button may end with the object gone,
            // and then the pointer can no longer be asked. In that case the message stops here.
            const int32_t id = object->id;
            CheckRadioOnFocus(object);
            if (ObjectIfAlive(id) == nullptr) return 0;
        }
    }
    return BaseDefWindowProc(&winsys::ButtonProc, hwnd, msg, mp1, mp2);
}

void NotifyButtonClick(Interpreter&, winsys::Hwnd parent, winsys::MParam mp1, winsys::MParam mp2) {
    const winsys::Hwnd child =
        mp2 != 0 ? winsys::Hwnd(mp2) : winsys::WindowFromId(parent, winsys::LowWord(mp1));
    if (child == 0) return;
    WindowRecord* object = WindowObjectFromHwnd(child);
    if (object == nullptr || !IsButton(object->object_type)) return;
    // The high word is the notification code: mp1 0x00010065 means child id 101 with code 1.
    HandleButtonClick(object, winsys::HighWord(mp1));
}

}  // namespace desktop
