#include "desktop/objects/forms/window_style_properties.h"

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/forms/form_window_recreation.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"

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

// Row 15: a combo box that turns into a fixed list or back shows the right part and is made
// again; every other object only stores the style.
int SetStyle(Interpreter&) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    const bool fixed_list_before =
        GetPropertyField(access.target_block, kPropStyle) == kComboStyleFixedList;
    StoreChanged(access);
    if (object == nullptr || object->object_type != kTypeCombo) return 0;
    const bool fixed_list_now = Property(object, kPropStyle) == kComboStyleFixedList;
    if (fixed_list_before == fixed_list_now) return 0;
    ApplyComboStyle(object);
    RecreateWindowsOf(object);
    return 0;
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

}  // namespace

void InstallWindowStylePropertyHandlers() {
    SetPropertyHandlers(kPropStyle, GetStoredProperty, SetStyle);
    SetPropertyHandlers(kPropBorderStyle, GetStoredProperty, SetLayoutStyle);
    SetPropertyHandlers(kPropFormMacroFlag, GetStoredProperty, SetLayoutStyle);
    SetPropertyHandlers(kPropAlignment, GetStoredProperty, SetAlignment);
    SetPropertyHandlers(kPropMacroFlag, GetStoredProperty, SetMacroFlag);
}

}  // namespace desktop
