/*
 * Hands the engine two callbacks, one giving a record its object type and one setting a single
 * property, so that engine code can fill property blocks without calling the object model
 * directly.
 */
#include "desktop/objects/editor/fixed_record_objects.h"

#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/property_table.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

void SetFixedRecordType(WindowRecord* window, int32_t object_type) {
    SetObjectType(window, window->property_words, object_type);
}

// Only stored properties have a field to set; the engine names no others.
void SetFixedRecordProperty(WindowRecord* window, int32_t property, uint32_t value) {
    // The existence test must come first, since PropertyRow is then asked only for numbers that
    // have a row.
    if (!PropertyExists(property) || !IsStoredProperty(PropertyRow(property))) return;
    SetPropertyField(window->property_words, property, value);
}

}  // namespace

void InstallFixedRecordObjects() {
    SetFixedRecordObjectHooks({&SetFixedRecordType, &SetFixedRecordProperty});
}

}  // namespace desktop
