#include "pm/controls/simple/button_window.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "engine/editing/window_record.h"
#include "pm/controls/common_control_proc_internal.h"
#include "pm/controls/native_control_proc.h"
#include "pm/frontend/host_windows.h"
#include "pm/frontend/windows/window_classes.h"
#include "pm/objects/object_property.h"
#include "pm/objects/property_block.h"
#include "pm/objects/windows/object_window_ops.h"
#include "winsys/button.h"
#include "winsys/window.h"

namespace {


bool IsButton(int32_t type) {
    return type == kTypeCheckBox || type == kTypeCommandButton || type == kTypeRadioButton;
}

// A radio button that gets the focus by the keyboard becomes the checked one of its group.
void CheckRadioOnFocus(WindowRecord* object) {
    if (object->object_type != kTypeRadioButton || object->design_mode) return;
    if (Property(object, kPropValue) != 0) return;
    SetPropertyField(object->property_words, kPropValue, 1);
    ShowObjectValue(object, 1, 0);
}

}  // namespace

pm::MResult ButtonWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_CREATE) {
        AdoptCreatedObject(hwnd, mp1);
        return ButtonSubclassProc(hwnd, msg, 0, mp2);  // the button takes no control data
    }
    return NativeControlWindowProc(&ButtonSubclassProc, hwnd, msg, mp1, mp2);
}

pm::MResult ButtonSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    if (object != nullptr) {
        if (object->design_mode && msg == pm::WM_FOCUSCHANGE) {
            return pm::DefWindowProc(hwnd, msg, mp1, mp2);
        }
        if (msg == WM_FOCUS_GAINED) {
            const int32_t id = object->id;
            CheckRadioOnFocus(object);
            if (ObjectIfAlive(id) == nullptr) return 0;
        }
    }
    return BaseDefWindowProc(&pm::ButtonProc, hwnd, msg, mp1, mp2);
}

void NotifyButtonClick(Interpreter&, pm::Hwnd parent, pm::MParam mp1, pm::MParam mp2) {
    const pm::Hwnd child =
        mp2 != 0 ? pm::Hwnd(mp2) : pm::WindowFromId(parent, pm::LowWord(mp1));
    if (child == 0) return;
    WindowRecord* object = WindowObjectFromHwnd(child);
    if (object == nullptr || !IsButton(object->object_type)) return;
    HandleButtonClick(object, pm::HighWord(mp1));
}
