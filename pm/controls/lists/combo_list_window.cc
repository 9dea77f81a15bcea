#include "pm/controls/lists/combo_list_window.h"

#include "common/property_numbers.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "pm/controls/common_control_proc.h"
#include "pm/controls/lists/list_window.h"
#include "pm/controls/view_window_proc.h"
#include "pm/frontend/host_windows.h"
#include "pm/frontend/windows/window_classes.h"
#include "pm/objects/object_roles.h"
#include "pm/objects/property_block.h"
#include "pm/objects/windows/control_layout.h"
#include "pm/objects/windows/object_window_state.h"
#include "winsys/input.h"
#include "winsys/message_loop.h"

namespace {

constexpr int32_t kComboTextPart = 2;
constexpr int32_t kStyleSimple = 1;
// The click goes on to the list without activating anything.
constexpr pm::MResult kPassWithoutActivation = 3;

pm::MResult KeepFocusInText(pm::Hwnd hwnd) {
    const WindowRecord* list = WindowObjectFromHwnd(hwnd);
    const WindowRecord* combo = list != nullptr ? ComboOfPart(list) : nullptr;
    const int32_t text_id = combo != nullptr ? combo->combo_parts[kComboTextPart] : 0;
    const WindowRecord* text = IsWindowIdValid(text_id) ? WindowRecordByHandle(text_id) : nullptr;
    if (text != nullptr && text->client_handle != 0 &&
        pm::QueryFocus() != pm::Hwnd(text->client_handle)) {
        pm::SetFocus(pm::Hwnd(text->client_handle));
    }
    return kPassWithoutActivation;
}

void HideIfDropped(pm::Hwnd hwnd) {
    WindowRecord* list = WindowObjectFromHwnd(hwnd);
    const WindowRecord* combo = list != nullptr ? ComboOfPart(list) : nullptr;
    if (combo == nullptr ||
        int32_t(GetPropertyField(combo->property_words, kPropStyle)) == kStyleSimple ||
        GetPropertyField(list->property_words, kPropVisible) == 0) {
        return;
    }
    SetPropertyField(list->property_words, kPropVisible, 0);
    ShowObjectWindow(list, false);
}

}  // namespace

pm::MResult ComboListWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    switch (msg) {
    case WM_MOUSE_ACTIVATE:
        return KeepFocusInText(hwnd);
    case WM_HIDE_DROP_DOWN:
        HideIfDropped(hwnd);
        break;
    case pm::WM_DESTROY:
        DestroyListWindowObject(hwnd);
        return 0;
    default:
        break;
    }
    return ViewWindowProc(hwnd, msg, mp1, mp2);
}

int32_t HideDropDownList(WindowRecord* object) {
    if (object != nullptr && object->client_handle != 0) {
        pm::SendMsg(pm::Hwnd(object->client_handle), WM_HIDE_DROP_DOWN, 0, 0);
    }
    return 0;
}
