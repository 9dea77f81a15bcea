/*
 * Gives the tree rows one common setter, which checks the value, lets the tree refresh, stores the
 * field and then reports the old value to the tree. A refused value stops the set before any hook
 * runs or the block changes.
 */
#include "desktop/objects/properties/tree_properties.h"

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

TreePropertyHooks g_hooks;

// A value the row refuses: -3015 for the connector style (0, 1, 2), -3009 for a negative
// value of the rows 187 to 192; 0 when it is accepted.
int32_t CheckValue(int32_t property, int32_t value) {
    if (property == kPropConnectors) return value >= 0 && value <= 2 ? 0 : kErrInvalidArgument;
    // Any number passes, but the field has one bit, so only the lowest bit is kept.
    if (property == kPropKeepHighlight) return 0;
    return value >= 0 ? 0 : kErrInvalidNumberArgument;
}

int SetTreeRow(Interpreter& in) {
    const PropertyAccess access = g_property_access;  // a refresh may access properties
    const int32_t value = access.integer_value;
    if (const int32_t error = CheckValue(access.property, value); error != 0)
        return in.ReportMacroError(error);
    WindowRecord* tree = access.target_object;
    if (tree != nullptr && g_hooks.refresh != nullptr) g_hooks.refresh(tree, false);
    // Read after refresh has run and just before the write, so the stored hook gets the value that
    // is really being replaced.
    const int32_t old = int32_t(GetPropertyField(access.target_block, access.property));
    SetPropertyField(access.target_block, access.property, uint32_t(value));
    if (tree != nullptr && g_hooks.stored != nullptr) g_hooks.stored(tree, access.property, old);
    return 0;
}

}  // namespace

void InstallTreePropertyHandlers(TreePropertyHooks hooks) {
    g_hooks = hooks;
    // The loop relies on the eight rows being numbered without a gap.
    for (int property = kPropConnectors; property <= kPropKeepHighlight; ++property) {
        SetPropertyHandlers(property, &GetStoredProperty, &SetTreeRow);
    }
}

}  // namespace desktop
