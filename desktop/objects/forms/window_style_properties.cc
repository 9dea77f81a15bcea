#include "desktop/objects/forms/window_style_properties.h"

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/frame_subclass.h"
#include "desktop/objects/forms/form_window_recreation.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/auto_size.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_refresh.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/display/screen/refresh_host.h"
#include "engine/editing/position_record.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kComboStyleFixedList = 1;   // the list always shown, no drop-down button

// The editor windows: the children of the MDI frame object.
bool IsEditorWindow(const WindowRecord* object) {
    return object->parent != nullptr && object->parent == MdiFrameObject();
}

bool IsEmbeddedForm(const WindowRecord* object) {
    return object->object_type == kTypeForm && object->embedded_slot != 0;
}

// Makes the windows of the object's subtree again; the current object stays what it was (unless
// it went with a window that could not be made again).
void RecreateWindowsOf(WindowRecord* object) {
    WindowRecord* previous = CurrentWindow();
    const int32_t previous_id = previous != nullptr ? previous->id : 0;
    SetCurrentWindow(object);
    RecreateFormWindows();
    if (previous != nullptr && IsWindowIdValid(previous_id) &&
        WindowRecordByHandle(previous_id) == previous) {
        SetCurrentWindow(previous);
    }
}

// Stores the value of the access; true when it differs from the one stored before.
bool StoreChanged(const PropertyAccess& access) {
    const uint32_t old = GetPropertyField(access.target_block, access.property);
    SetPropertyField(access.target_block, access.property, uint32_t(access.integer_value));
    return GetPropertyField(access.target_block, access.property) != old;
}

// True when the set stores another value than the one the field holds (the value cut to the
// field's width).
bool WouldChange(const PropertyAccess& access) {
    const PropertyEntry& row = PropertyRow(access.property);
    const uint32_t field = (uint32_t(access.integer_value) << row.shift & row.mask) >> row.shift;
    return GetPropertyField(access.target_block, access.property) != field;
}

// Row 15. An editor window's style is fixed. A combo box that turns into a fixed list or back
// shows the right part and is made again; pictures and images are refreshed (a picture of style
// 1 is not scaled, an image's style chooses what it draws), gauges and spins drawn again.
int SetStyle(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    if (object == nullptr) return SetStoredProperty(in);
    if (IsEditorWindow(object)) return HaltPropertyError(in, kErrNotAllowedOnObject);
    const bool fixed_list_before =
        GetPropertyField(access.target_block, kPropStyle) == kComboStyleFixedList;
    StoreChanged(access);
    switch (object->object_type) {
    case kTypeCombo:
        if (fixed_list_before != (Property(object, kPropStyle) == kComboStyleFixedList)) {
            ApplyComboStyle(object);
            RecreateWindowsOf(object);
        }
        break;
    case kTypePicture:
    case kTypeImage:
        RefreshObject(object, false);
        break;
    case kTypeGauge:
    case kTypeSpin:
        RepaintObject(object);
        break;
    default:
        break;
    }
    return 0;
}

// A windowless image draws its border itself: the area it leaves and the area of its natural
// size with the new border are drawn again.
void ChangeWindowlessBorder(const PropertyAccess& access) {
    WindowRecord* object = access.target_object;
    RepaintObject(object);
    SetPropertyField(access.target_block, access.property, uint32_t(access.integer_value));
    AutoSizeObject(object, false);
    RepaintObject(object);
}

// Rows 16 and 97. A form in design mode keeps the value for its next window (the design window
// draws its own border); an object without a window has nothing to make again.
int SetLayoutStyle(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    if (object == nullptr) return SetStoredProperty(in);
    if (IsEditorWindow(object) || IsCommandLineObject(object) ||
        (access.property == kPropFormMacroFlag && IsEmbeddedForm(object))) {
        return ReportPropertyError(in, kErrNotAllowedOnObject);
    }
    if (object->object_type == kTypeImage && WouldChange(access)) {
        ChangeWindowlessBorder(access);
        return 0;
    }
    const bool changed = StoreChanged(access);
    if (!changed || !HasRealWindow(object)) return 0;
    if (object->object_type == kTypeForm && object->design_mode) return 0;
    RecreateWindowsOf(object);
    return 0;
}

// Row 22.
int SetAlignment(Interpreter&) {
    const PropertyAccess access = g_property_access;
    const bool changed = StoreChanged(access);
    if (changed && access.target_object != nullptr) RecreateWindowsOf(access.target_object);
    return 0;
}

// Row 69: in design mode only stored.
int SetMacroFlag(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    if (object == nullptr || object->design_mode) return SetStoredProperty(in);
    if (IsEditorWindow(object) || IsEmbeddedForm(object)) {
        return ReportPropertyError(in, kErrNotAllowedOnObject);
    }
    if (StoreChanged(access)) RecreateWindowsOf(object);
    return 0;
}

// The scroll bars that row 18 asks for, as the bits of the control frame's style.
uint32_t ScrollBarStyleBits(uint32_t scroll_bars) {
    return (scroll_bars & 1 ? kCtlFrameHorzScroll : 0) |
           (scroll_bars & 2 ? kCtlFrameVertScroll : 0);
}

// The control frame shows the scroll bars of the object's row 18 and places them at once.
void ShowScrollBarStyle(const WindowRecord* object) {
    const auto frame = winsys::Hwnd(object->frame_handle);
    if (frame == 0 || !winsys::IsWindow(frame)) return;
    winsys::SetWindowBits(frame, ScrollBarStyleBits(Property(object, kPropScrollBars)),
                          kCtlFrameHorzScroll | kCtlFrameVertScroll);
    winsys::SendMsg(frame, WM_CTLFRAME_LAYOUT, 0, 0);
}

// Row 18. An object showing a view gets its scroll bars at once and its view brought up to date
// on the next refresh; a tree computes its scroll bars again without being drawn again. Others
// read the value when their window is made.
int SetScrollBars(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    if (const int status = SetStoredProperty(in); status != 0 || object == nullptr) return status;
    if (object->current_view != nullptr) {
        object->current_view->refresh_flags |= kRefreshRowsMoved;
        ShowScrollBarStyle(object);
    } else if (object->object_type == kTypeTree) {
        ShowScrollBarStyle(object);
        if (const auto refresh_tree = InstalledObjectRefreshHooks().refresh_tree)
            refresh_tree(object, true);
    }
    return 0;
}

}  // namespace

void InstallWindowStylePropertyHandlers() {
    SetPropertyHandlers(kPropStyle, GetStoredProperty, SetStyle);
    SetPropertyHandlers(kPropBorderStyle, GetStoredProperty, SetLayoutStyle);
    SetPropertyHandlers(kPropFormMacroFlag, GetStoredProperty, SetLayoutStyle);
    SetPropertyHandlers(kPropScrollBars, GetStoredProperty, SetScrollBars);
    SetPropertyHandlers(kPropAlignment, GetStoredProperty, SetAlignment);
    SetPropertyHandlers(kPropMacroFlag, GetStoredProperty, SetMacroFlag);
}

}  // namespace desktop
