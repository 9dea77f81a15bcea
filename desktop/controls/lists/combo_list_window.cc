/*
 * Runs the list window of a combo box, adding to ViewWindowProc what a dropped list needs. A click
 * on it leaves the keyboard focus in the combo box's text part, and a hide message closes it.
 * HideDropDownList is the way in for other code and works by sending that message to the list's
 * own window.
 */
#include "desktop/controls/lists/combo_list_window.h"

#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/lists/list_window.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_window_state.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"

namespace desktop {

namespace {

constexpr int32_t kComboTextPart = 2;
constexpr int32_t kStyleSimple = 1;
// The click goes on to the list without activating anything.
constexpr winsys::MResult kPassWithoutActivation = 3;

// Goes from the list to its combo box and on to the text part, checking each link, since the
// part's id may no longer be valid. The focus is set only when it is elsewhere, which avoids
// needless focus messages. The answer is the same even when no text part is found.
winsys::MResult KeepFocusInText(winsys::Hwnd hwnd) {
    const WindowRecord* list = WindowObjectFromHwnd(hwnd);
    const WindowRecord* combo = list != nullptr ? ComboOfPart(list) : nullptr;
    const int32_t text_id = combo != nullptr ? combo->combo_parts[kComboTextPart] : 0;
    const WindowRecord* text = IsWindowIdValid(text_id) ? WindowRecordByHandle(text_id) : nullptr;
    if (text != nullptr && text->client_handle != 0 &&
        winsys::QueryFocus() != winsys::Hwnd(text->client_handle)) {
        winsys::SetFocus(winsys::Hwnd(text->client_handle));
    }
    return kPassWithoutActivation;
}

void HideIfDropped(winsys::Hwnd hwnd) {
    WindowRecord* list = WindowObjectFromHwnd(hwnd);
    const WindowRecord* combo = list != nullptr ? ComboOfPart(list) : nullptr;
    // A simple combo box keeps its list open, and a list already hidden needs nothing.
    if (combo == nullptr ||
        int32_t(GetPropertyField(combo->property_words, kPropStyle)) == kStyleSimple ||
        GetPropertyField(list->property_words, kPropVisible) == 0) {
        return;
    }
    // The property is cleared along with hiding the window, so that the two agree and a second
    // request returns early.
    SetPropertyField(list->property_words, kPropVisible, 0);
    ShowObjectWindow(list, false);
}

}  // namespace

winsys::MResult ComboListWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                    winsys::MParam mp2) {
    switch (msg) {
    case WM_MOUSE_ACTIVATE:
        return KeepFocusInText(hwnd);
    case WM_HIDE_DROP_DOWN:
        HideIfDropped(hwnd);
        // Unlike a click, the hide message still goes on to ViewWindowProc.
        break;
    case winsys::WM_DESTROY:
        // Destruction is completed here and does not reach ViewWindowProc.
        DestroyListWindowObject(hwnd);
        return 0;
    default:
        break;
    }
    return ViewWindowProc(hwnd, msg, mp1, mp2);
}

int32_t HideDropDownList(WindowRecord* object) {
    // A null object or one without a window has nothing to hide, and the answer is 0 either way.
    if (object != nullptr && object->client_handle != 0) {
        winsys::SendMsg(winsys::Hwnd(object->client_handle), WM_HIDE_DROP_DOWN, 0, 0);
    }
    return 0;
}

}  // namespace desktop
