#include "pm/controls/input_field_look.h"

#include "engine/editing/window_record.h"
#include "pm/controls/common_control_proc_internal.h"
#include "pm/frontend/host_windows.h"
#include "common/property_numbers.h"
#include "pm/objects/control_layout.h"
#include "pm/objects/object_colours.h"
#include "pm/objects/object_roles.h"

namespace {

constexpr int32_t kDropDownList = 2;

}  // namespace

bool ReadInputFieldLook(pm::Hwnd field, InputFieldLook* look) {
    const WindowRecord* object = WindowObjectFromHwnd(field);
    if (object == nullptr) return false;
    const WindowRecord* combo = ComboOfPart(object);
    look->enabled = PropertyOf(object, kPropEnabled) != 0 &&
                    (combo == nullptr || PropertyOf(combo, kPropEnabled) != 0);
    look->border = PropertyOf(object, kPropBorderStyle) != 0 ? FieldBorder::kSunken : FieldBorder::kNone;
    look->background = GetObjectColor(object, kPropBackground);
    look->foreground = GetObjectColor(object, kPropForeground);
    look->picture = PropertyOf(object, kPropPicture);
    look->picture_indent = int16_t(PropertyOf(object, kPropPictureIndent));
    look->password = PropertyOf(object, kPropPassword) != 0;
    look->read_only = PropertyOf(object, kPropReadOnly) != 0;
    look->drop_down_list = combo != nullptr && PropertyOf(combo, kPropStyle) == kDropDownList;
    const WindowRecord* list = combo != nullptr ? ObjectIfAlive(combo->combo_parts[1]) : nullptr;
    look->list_shown = list != nullptr && PropertyOf(list, kPropVisible) != 0;
    look->design_mode = object->design_mode != 0;
    return true;
}

void InstallInputFieldLook() {
    SetInputFieldLookSource(&ReadInputFieldLook);
}
