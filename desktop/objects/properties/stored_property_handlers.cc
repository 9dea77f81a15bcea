/*
 * Serves rows whose value is a plain integer field in the property block. Getter and setter work
 * on the block and property number that the dispatch put in g_property_access, so one pair fits
 * all such rows.
 */
#include "desktop/objects/properties/stored_property_handlers.h"

#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

int GetStoredProperty(Interpreter& in) {
    const PropertyAccess& access = g_property_access;
    return PushInt(in.vm, int32_t(GetPropertyField(access.target_block, access.property)));
}

int SetStoredProperty(Interpreter& in) {
    const PropertyAccess& access = g_property_access;
    SetPropertyField(access.target_block, access.property, uint32_t(access.integer_value));
    return 0;
}

// String rows are left out because these handlers move integers only.
bool IsPlainStoredProperty(int32_t property) {
    if (!PropertyExists(property)) return false;
    const PropertyEntry& row = PropertyRow(property);
    return IsStoredProperty(row) && !(row.flags & kPropStringValued);
}

void InstallStoredPropertyHandlers() {
    for (int32_t property = 0; property < kPropertyCount; ++property) {
        if (!IsPlainStoredProperty(property)) continue;
        // A row with either handler is skipped whole, so special handlers installed earlier
        // survive and a second call changes nothing.
        if (InstalledPropertyGetter(property) || InstalledPropertySetter(property)) continue;
        const bool settable = (PropertyRow(property).flags & kPropHasSetter) != 0;
        SetPropertyHandlers(property, GetStoredProperty, settable ? SetStoredProperty : nullptr);
    }
}

}  // namespace desktop
