/*
 * Handles writes to the two color rows; reads go to the shared GetStoredProperty. A write takes
 * its target and value from g_property_access, stores the value in the target's block, then asks
 * GetObjectColor for the color that the live windows are to show.
 */
#include "desktop/objects/properties/object_color_properties.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/control_fonts.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

// Indexes into combo_parts. Entry 0 is left out because in a part's own record it holds the id of
// the owning combo box.
constexpr int32_t kComboListPart = 1;
constexpr int32_t kComboTextPart = 2;

// The window shows the object's color of the row now.
void ShowColor(WindowRecord* object, int32_t property, uint32_t color) {
    ApplyColorPresParams(object, property == kPropBackground ? 'B' : 'F', color);
    RepaintObject(object);
}

int SetColor(Interpreter&) {
    const PropertyAccess& access = g_property_access;
    // Stored before the null check, so a target without a live object still keeps the color in its
    // block.
    SetPropertyField(access.target_block, access.property, uint32_t(access.integer_value));
    WindowRecord* object = access.target_object;
    if (object == nullptr) return 0;
    const uint32_t color = GetObjectColor(object, access.property);
    if (object->object_type == kTypeCombo) {
        for (int32_t part : {kComboListPart, kComboTextPart}) {
            // A part without a window record is skipped; the combo box itself is still colored.
            WindowRecord* p = GetWindowRecord(object->combo_parts[part]);
            if (p != nullptr) ShowColor(p, access.property, color);
        }
    }
    ShowColor(object, access.property, color);
    return 0;
}

}  // namespace

void InstallObjectColorPropertyHandlers() {
    SetPropertyHandlers(kPropBackground, GetStoredProperty, SetColor);
    SetPropertyHandlers(kPropForeground, GetStoredProperty, SetColor);
}

}  // namespace desktop
