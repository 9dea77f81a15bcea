#include "desktop/objects/properties/object_window_ops_properties.h"

#include "common/error_codes.h"
#include "common/lstr.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/windows/docked_windows.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_refresh.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "desktop/objects/windows/object_window_ops_geometry.h"
#include "desktop/objects/windows/object_window_state.h"
#include "engine/display/refresh/buffer_caption.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/position_record.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/input.h"

namespace desktop {

namespace {

constexpr int32_t kBreakPollSoon = 10;

bool IsCommandLine(const WindowRecord* w) {
    return w->id == kCommandLineObjectId && w->object_type == kTypeTextBox;
}

int SetEnabled(Interpreter&) {
    const PropertyAccess access = g_property_access;
    const bool enable = access.integer_value != 0;
    SetPropertyField(access.target_block, kPropEnabled, enable ? 1 : 0);
    WindowRecord* object = access.target_object;
    if (object != nullptr && !object->design_mode) EnableObjectWindow(object, enable);
    return 0;
}

int SetVisible(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    const bool show = access.integer_value != 0;
    WindowRecord* object = access.target_object;
    if (object == nullptr || (object->design_mode && !show && !IsCommandLine(object))) {
        SetPropertyField(access.target_block, kPropVisible, show ? 1 : 0);
        return 0;
    }
    if (!show && object == MdiFrameObject()) return HaltPropertyError(in, kErrNotAllowedOnObject);
    ShowObjectWindow(object, show);
    return 0;
}

// A document window (a form showing a view) that was given no caption of its own shows the name of its buffer in its
// title (BufferCaption: the file or document name, or "Untitled<n>" for a new document, and the
// mark of unsaved changes): that is its caption.
int GetCaption(Interpreter& in) {
    const WindowRecord* object = g_property_access.target_object;
    if (object != nullptr && object->object_type == kTypeForm &&
        object->current_view != nullptr && object->current_view->buffer != nullptr &&
        GetPropertyString(object, kPropCaption).empty()) {
        const std::string caption = BufferCaption(*object->current_view->buffer, 0);
        return PushBytes(in.vm, caption.data(), int32_t(caption.size()));
    }
    return PushStringProperty(in, kPropCaption);
}

int SetCaption(Interpreter& in) {
    WindowRecord* object = g_property_access.target_object;
    if (const int rc = StoreStringProperty(in, kPropCaption); rc != 0 || object == nullptr)
        return rc;
    switch (object->object_type) {
    case kTypeLabel:
        RepaintObject(object);
        if (GetPropertyField(object->property_words, kPropAutoSize) != 0 && !object->redraw_off)
            NotifyFontChanged(object);
        break;
    case kTypeImage:
        RepaintObject(object);
        break;
    default:
        if (object->design_mode) RepaintObject(object);
        SetObjectWindowText(object, GetPropertyString(object, kPropCaption));
        break;
    }
    return 0;
}

// A form docked in a slot of the MDI frame makes the main frame fit its docked windows and the
// MDI client around the new size; a tab control lays its tabs out again for it.
void FollowNewSize(WindowRecord* object) {
    const WindowRecord* mdi_frame = MdiFrameObject();
    if (object->object_type == kTypeForm && object->embedded_slot != 0 && mdi_frame != nullptr &&
        object->owner_id == mdi_frame->id) {
        LayoutDockedWindows(mdi_frame->id, object->embedded_slot);
    } else if (object->object_type == kTypeTabControl) {
        if (const auto relayout = InstalledObjectRefreshHooks().relayout_tab_control)
            relayout(object);
    }
}

// Rows 40, 41, 39 and 36: the one value replaced in the object's rectangle, which is set again
// (so that its window moves and its automatic size applies); a new size is then followed by
// what depends on it.
int SetGeometry(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    if (object == nullptr) {
        SetPropertyField(access.target_block, access.property, uint32_t(access.integer_value));
        return 0;
    }
    if (IsCommandLine(object)) return HaltPropertyError(in, kErrNotAllowedOnObject);
    int32_t rect[4];
    GetObjectPosition(object, rect, 0);
    switch (access.property) {
    case kPropLeft:
        rect[0] = access.integer_value;
        break;
    case kPropTop:
        rect[1] = access.integer_value;
        break;
    case kPropWidth:
        rect[2] = access.integer_value;
        break;
    default:
        rect[3] = access.integer_value;
        break;
    }
    SetObjectRect(object, rect, 0);
    if (access.property == kPropWidth || access.property == kPropHeight) FollowNewSize(object);
    return 0;
}

int SetValue(Interpreter&) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    int32_t value = access.integer_value;
    const int32_t type = BlockObjectType(access.target_block);
    if (type == kTypeCheckBox && value > 2) value = 1;
    const int32_t old_value = int32_t(GetPropertyField(access.target_block, kPropValue));
    SetPropertyField(access.target_block, kPropValue, uint32_t(value));
    if (object == nullptr) return 0;
    Ui().SetBreakPollCountdown(kBreakPollSoon);
    if (const int32_t rc = Macros().CheckBreakKey(); rc != 0) return rc;
    ShowObjectValue(object, value, old_value);
    return 0;
}

// Rows 77 and 78: a scroll bar's window takes the new range at once (its position kept inside
// it); other objects only store the value.
int SetRangeLimit(Interpreter&) {
    const PropertyAccess access = g_property_access;
    SetPropertyField(access.target_block, access.property, uint32_t(access.integer_value));
    WindowRecord* object = access.target_object;
    if (object == nullptr ||
        (object->object_type != kTypeHScroll && object->object_type != kTypeVScroll)) {
        return 0;
    }
    return SetScrollBarRange(object, int32_t(GetPropertyField(access.target_block, kPropMinimum)),
                             int32_t(GetPropertyField(access.target_block, kPropMaximum)), 'S',
                             0, false);
}

int GetRedraw(Interpreter& in) {
    const WindowRecord* object = g_property_access.target_object;
    const bool on = object == nullptr || !ComboOrSelf(const_cast<WindowRecord*>(object))->redraw_off;
    return PushInt(in.vm, on ? 1 : 0);
}

// Turning redraw on with exactly 1 brings the object up to date with what changed while it was
// off: its window enabled by row 2, a forced refresh, a tree's extent without a second
// invalidation, a tab control's tabs laid out again.
int SetRedraw(Interpreter&) {
    WindowRecord* object = g_property_access.target_object;
    const int32_t value = g_property_access.integer_value;
    if (object == nullptr) return 0;
    // A part of a combo box stands for the combo box in the redraw setting.
    object = ComboOrSelf(object);
    object->redraw_off = value == 0;
    if (value != 1) return 0;
    if (HasRealWindow(object)) {
        EnableObjectWindow(object, GetPropertyField(object->property_words, kPropEnabled) != 0);
    }
    RefreshObject(object, true);
    const ObjectRefreshHooks& hooks = InstalledObjectRefreshHooks();
    if (object->object_type == kTypeTree && hooks.refresh_tree != nullptr) {
        hooks.refresh_tree(object, true);
    } else if (object->object_type == kTypeTabControl && hooks.relayout_tab_control != nullptr) {
        hooks.relayout_tab_control(object);
    }
    return 0;
}

// The system pointers and the program's own pointers (mouse_pointer.h).
bool IsPointerShape(int32_t shape) {
    return (shape >= 0 && shape <= 11) || (shape >= 243 && shape <= 255);
}

// Row 24. An object that holds the mouse capture shows the new pointer at once: the pointer is
// put where it is again, so that the window hears of the mouse.
int SetPointer(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    if (!IsPointerShape(access.integer_value)) return ReportPropertyError(in, kErrInvalidArgument);
    SetPropertyField(access.target_block, kPropPointer, uint32_t(access.integer_value));
    const WindowRecord* object = access.target_object;
    if (object == nullptr) return 0;
    const winsys::Hwnd client = ObjectClientWindow(object);
    if (client == 0 || winsys::QueryCapture() != client) return 0;
    winsys::SetPointerPos(winsys::QueryPointerPos());
    SelectPointerShape(access.integer_value);
    return 0;
}

int GetMouseActivation(Interpreter& in) {
    const WindowRecord* object = g_property_access.target_object;
    return PushInt(in.vm, object != nullptr ? object->mouse_activation : 0);
}

// The low byte is kept.
int SetMouseActivation(Interpreter&) {
    WindowRecord* object = g_property_access.target_object;
    if (object != nullptr) object->mouse_activation = uint8_t(g_property_access.integer_value);
    return 0;
}

int GetDecoration(Interpreter& in) {
    const WindowRecord* object = g_property_access.target_object;
    return PushInt(in.vm, object != nullptr ? object->setting_byte_236 : 0);
}

// Row 236: the low byte is kept and the form drawn again with it.
int SetDecoration(Interpreter&) {
    WindowRecord* object = g_property_access.target_object;
    if (object == nullptr) return 0;
    object->setting_byte_236 = uint8_t(g_property_access.integer_value);
    RepaintObject(object);
    return 0;
}

// Row 23: a template or an object in design mode answers the letter it keeps; a displayed
// object in run mode answers the state its window is in.
int GetWindowState(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    const WindowRecord* object = access.target_object;
    const char letter = object == nullptr || object->design_mode
                            ? char(GetPropertyField(access.target_block, kPropWindowState))
                            : GetWindowStateLetter(object);
    return PushBytes(in.vm, &letter, 1);
}

// Only editor windows, forms and editor controls of an API host have a window state. A
// displayed object in run mode is put into the state (and, as the host's active child, its
// window group comes to the top); the letter is kept in every case.
int SetWindowState(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    const int32_t type = BlockObjectType(access.target_block);
    const bool has_state =
        type == kTypeForm ||
        (type == kTypeEditorControl && object != nullptr && object->api_host != nullptr);
    if (!has_state) return HaltPropertyError(in, kErrNotAllowedOnObject);
    LstrWork text;
    if (access.string_value != nullptr) text.assign(access.string_value->view());
    char letter = 0;
    if (MatchOptionLetter(&letter, "MINR", text) != 0 || letter == 0)
        return HaltPropertyError(in, kErrInvalidArgument);
    if (object != nullptr && !object->design_mode) SetWindowStateLetter(object, letter);
    SetPropertyField(access.target_block, kPropWindowState, uint8_t(letter));
    if (object != nullptr && !object->design_mode && IsHostActiveChild(object) != 0)
        RaiseHostWindowGroup(object);
    return 0;
}

// Rows 133-136: the rectangle the window remembers (x, y, width, height); the host keeps it for
// a window it hosts.
int GetSavedRect(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    const int32_t value =
        access.target_object ? GetWindowSavedRect(access.target_object, access.property) : 0;
    return PushInt(in.vm, value);
}

int SetSavedRect(Interpreter&) {
    const PropertyAccess access = g_property_access;
    if (access.target_object != nullptr)
        SetWindowSavedRect(access.target_object, access.property, access.integer_value);
    return 0;
}

constexpr PropertyHandlerRow kRows[] = {
    {kPropWindowState, GetWindowState, SetWindowState},
    {kPropSavedRectX, GetSavedRect, SetSavedRect},
    {kPropSavedRectY, GetSavedRect, SetSavedRect},
    {kPropSavedRectWidth, GetSavedRect, SetSavedRect},
    {kPropSavedRectHeight, GetSavedRect, SetSavedRect},
    {kPropEnabled, GetStoredProperty, SetEnabled},
    {kPropVisible, GetStoredProperty, SetVisible},
    {kPropCaption, GetCaption, SetCaption},
    {kPropHeight, GetStoredProperty, SetGeometry},
    {kPropWidth, GetStoredProperty, SetGeometry},
    {kPropLeft, GetStoredProperty, SetGeometry},
    {kPropTop, GetStoredProperty, SetGeometry},
    {kPropValue, GetStoredProperty, SetValue},
    {kPropMinimum, GetStoredProperty, SetRangeLimit},
    {kPropMaximum, GetStoredProperty, SetRangeLimit},
    {kPropRedraw, GetRedraw, SetRedraw},
    {kPropMouseActivation, GetMouseActivation, SetMouseActivation},
    {kPropPointer, GetStoredProperty, SetPointer},
    {kPropDecoration, GetDecoration, SetDecoration},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

void InstallObjectWindowPropertyHandlers() {
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
