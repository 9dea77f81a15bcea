/*
 * Connects the property code to the engine: it hands over the built-in bodies, registers the API
 * slots, fills in the generic stored handlers and supplies the template access functions. Those
 * functions read and write a record's words directly, without the dispatch's target checks or the
 * rows' own handlers.
 */
#include "desktop/objects/properties/property_dispatch_install.h"

#include "desktop/objects/properties/property_api.h"
#include "desktop/objects/properties/property_builtins.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_block.h"
#include "engine/macro/builtins/installed/property_cells.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/form_template.h"

namespace desktop {

namespace {

// A number that is not valid or not stored reads as 0, which a caller cannot tell from a stored 0.
// The number is checked before PropertyRow uses it.
uint32_t GetTemplateProperty(const uint8_t* record, int32_t property) {
    if (!IsValidPropertyNumber(property) || !IsStoredProperty(PropertyRow(property))) return 0;
    return GetPropertyField(reinterpret_cast<const uint32_t*>(record), property);
}

void SetTemplateProperty(uint8_t* record, int32_t property, uint32_t value) {
    if (!IsValidPropertyNumber(property) || !IsStoredProperty(PropertyRow(property))) return;
    SetPropertyField(reinterpret_cast<uint32_t*>(record), property, value);
}

}  // namespace

void InstallPropertyDispatch() {
    PropertyBuiltins builtins;
    builtins.get_current = GetCurrentObjectProperty;
    builtins.set_current = SetCurrentObjectProperty;
    builtins.get_by_handle = GetHandleObjectProperty;
    builtins.set_by_handle = SetHandleObjectProperty;
    builtins.run_with_object = RunWithObject;
    SetPropertyBuiltins(builtins);
    RegisterPropertyApiSlots();
    InstallStoredPropertyHandlers();
    // Interpreters made from now on (the engine's) read and write template records with it.
    SetDefaultControlPropertyAccess({GetTemplateProperty, SetTemplateProperty});
}

// Gives the same pair to one interpreter that already exists, which the default does not reach.
void InstallTemplatePropertyAccess(Interpreter& in) {
    in.forms.access = {GetTemplateProperty, SetTemplateProperty};
}

}  // namespace desktop
