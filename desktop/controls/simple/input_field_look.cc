/*
 * Supplies input fields with their appearance from the object model. InstallInputFieldLook
 * registers ReadInputFieldLook as the source, and each call reads the properties afresh, so
 * nothing is cached here. For the text part of a combo box, the combo box and its list part are
 * consulted too.
 */
#include "desktop/controls/simple/input_field_look.h"

#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_colors.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

constexpr int32_t kDropDownList = 2;

}  // namespace

bool ReadInputFieldLook(winsys::Hwnd field, InputFieldLook* look) {
    const WindowRecord* object = WindowObjectFromHwnd(field);
    // The look is left untouched when false is returned.
    if (object == nullptr) return false;
    const WindowRecord* combo = ComboOfPart(object);
    // A text part counts as enabled only if the combo box around it is enabled as well.
    look->enabled = Property(object, kPropEnabled) != 0 &&
                    (combo == nullptr || Property(combo, kPropEnabled) != 0);
    look->border =
        Property(object, kPropBorderStyle) != 0 ? FieldBorder::kSunken : FieldBorder::kNone;
    look->background = GetObjectColor(object, kPropBackground);
    look->foreground = GetObjectColor(object, kPropForeground);
    look->picture = Property(object, kPropPicture);
    // The low 16 bits are taken as a signed number, so 65535 reads as -1.
    look->picture_indent = int16_t(Property(object, kPropPictureIndent));
    look->password = Property(object, kPropPassword) != 0;
    look->read_only = Property(object, kPropReadOnly) != 0;
    look->drop_down_list = combo != nullptr && Property(combo, kPropStyle) == kDropDownList;
    // The combo box refers to its list part by id, so a list that is no longer alive simply counts
    // as not shown.
    const WindowRecord* list = combo != nullptr ? ObjectIfAlive(combo->combo_parts[1]) : nullptr;
    look->list_shown = list != nullptr && Property(list, kPropVisible) != 0;
    look->design_mode = object->design_mode != 0;
    return true;
}

void InstallInputFieldLook() {
    SetInputFieldLookSource(&ReadInputFieldLook);
}

}  // namespace desktop
