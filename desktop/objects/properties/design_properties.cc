#include "desktop/objects/properties/design_properties.h"

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/object_name_table.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "desktop/objects/windows/object_window_state.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

// The selected byte while the selection outline of its old state is invalidated.
constexpr uint8_t kSelectionRedrawing = 2;

intptr_t SetDesignByte(WindowRecord* object, void* value) {
    object->design_mode = *static_cast<const uint8_t*>(value);
    return 0;
}

// A template record has no design state: it reads 0.
// A part of a combo box reads its combo box's byte.
int PushByte(Interpreter& in, uint8_t WindowRecord::*field) {
    WindowRecord* object = g_property_access.target_object;
    return PushInt(in.vm, object != nullptr ? ComboOrSelf(object)->*field : 0);
}

int GetDesignMode(Interpreter& in) {
    const WindowRecord* object = g_property_access.target_object;
    return PushInt(in.vm, object != nullptr ? object->design_mode : 0);
}

int SetDesignMode(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    if (access.target_object == nullptr) {
        return access.integer_value != 0 ? ReportPropertyError(in, kErrInvalidArgument) : 0;
    }
    const int32_t status = SetDesignModeOfTree(access.target_object, access.integer_value);
    return status != 0 ? ReportPropertyError(in, status) : 0;
}

int GetSelected(Interpreter& in) {
    return PushByte(in, &WindowRecord::design_selected);
}

int SetSelected(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    if (object == nullptr) return 0;
    if (IsSpecialObject(object) || (object->parent != nullptr && IsMdiFrameObject(object->parent)))
        return ReportPropertyError(in, kErrNotAllowedOnObject);
    object = ComboOrSelf(object);
    const uint8_t selected = access.integer_value != 0 ? 1 : 0;
    if (object->design_selected == selected) return 0;
    // The outline is invalidated while the byte says neither state, so that both the old
    // handles and the new ones are drawn again.
    object->design_selected = kSelectionRedrawing;
    InvalidateSelectionFrame(object);
    object->design_selected = selected;
    return 0;
}

int GetDesignVisible(Interpreter& in) {
    return PushByte(in, &WindowRecord::design_visit);
}

int SetDesignVisible(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    if (object == nullptr || !object->design_mode || IsCommandLineObject(object))
        return ReportPropertyError(in, kErrNotAllowedOnObject);
    object = ComboOrSelf(object);
    const bool show = access.integer_value != 0;
    object->design_visit = uint8_t(access.integer_value);
    DiscardFormNameTable(object);  // the walks that build the table see it, or no longer
    if (object->design_selected && !show) InvalidateSelectionFrame(object);
    // Showing the window for the designer leaves the object's own visible row (11) alone: it
    // is what the form shows once it runs.
    const uint32_t visible = GetPropertyField(object->property_words, kPropVisible);
    ShowObjectWindow(object, show);
    SetPropertyField(object->property_words, kPropVisible, visible);
    if (object->design_selected && show) InvalidateSelectionFrame(object);
    return 0;
}

constexpr PropertyHandlerRow kRows[] = {
    {kPropDesignMode, GetDesignMode, SetDesignMode},
    {kPropSelected, GetSelected, SetSelected},
    {kPropDesignVisible, GetDesignVisible, SetDesignVisible},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

int32_t SetDesignModeOfTree(WindowRecord* object, int32_t value) {
    if ((value != 0) != (object->design_mode != 0)) return kErrInvalidArgument;
    uint8_t byte = uint8_t(value);
    FindInWindowTree(object, &byte, &SetDesignByte, true, false);
    return 0;
}

void InstallDesignPropertyHandlers() {
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
