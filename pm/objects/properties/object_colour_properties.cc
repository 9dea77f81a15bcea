/*
 * Installs the handlers of the background and foreground colour properties. Reads use the plain
 * stored-value getter; a write takes its arguments from the shared g_property_access, stores the
 * colour in the target block, then recolours and repaints the object's window.
 */
#include "pm/objects/properties/object_colour_properties.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "pm/objects/properties/stored_property_handlers.h"
#include "pm/objects/property_access.h"
#include "pm/objects/property_block.h"
#include "pm/objects/windows/control_fonts.h"
#include "pm/objects/windows/object_colours.h"
#include "pm/objects/windows/object_window_ops.h"

namespace {

constexpr int32_t kComboListPart = 1;
constexpr int32_t kComboTextPart = 2;

// The window shows the object's colour of the row now.
void ShowColour(WindowRecord* object, int32_t property, uint32_t colour) {
    ApplyColorPresParams(object, property == kPropBackground ? 'B' : 'F', colour);
    RepaintObject(object);
}

int SetColour(Interpreter&) {
    const PropertyAccess& access = g_property_access;
    SetPropertyField(access.target_block, access.property, uint32_t(access.integer_value));
    WindowRecord* object = access.target_object;
    // With no target object there is no window to update, so the store is the whole effect.
    if (object == nullptr) return 0;
    // The colour shown is the one the object reports after the store, not the raw value passed in.
    const uint32_t colour = GetObjectColor(object, access.property);
    if (object->object_type == kTypeCombo) {
        // The list and text parts have window records of their own, so each is coloured
        // separately; a part without a record is skipped.
        for (int32_t part : {kComboListPart, kComboTextPart}) {
            WindowRecord* p = GetWindowRecord(object->combo_parts[part]);
            if (p != nullptr) ShowColour(p, access.property, colour);
        }
    }
    ShowColour(object, access.property, colour);
    return 0;
}

}  // namespace

void InstallObjectColourPropertyHandlers() {
    SetPropertyHandlers(kPropBackground, GetStoredProperty, SetColour);
    SetPropertyHandlers(kPropForeground, GetStoredProperty, SetColour);
}
