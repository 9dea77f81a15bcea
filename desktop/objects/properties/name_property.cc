/*
 * Reads and sets an object's name, translating between the stored form with '-' and the form with
 * '_' that macros see. The property access supplies either a live object or a template block; the
 * getter handles both, the setter changes live objects only. Naming anything but a form also drops
 * the form's lookup table, so that no lookup answers from the old name.
 */
#include "desktop/objects/properties/name_property.h"

#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_name_table.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/modules/form_template.h"

namespace desktop {

namespace {

int GetName(Interpreter& in) {
    const PropertyAccess& access = g_property_access;
    // The name is copied because the next step rewrites it in place: a stored "a-b" is pushed as
    // "a_b".
    std::string name(access.target_object != nullptr
                         ? GetPropertyString(access.target_object, kPropName)
                         : GetControlStringProp(
                               in, reinterpret_cast<const uint8_t*>(access.target_block),
                               kPropName));
    RestoreNameUnderscores(name.data(), int32_t(name.size()));
    return PushBytes(in.vm, name.data(), int32_t(name.size()));
}

int SetName(Interpreter& in) {
    const PropertyAccess& access = g_property_access;
    WindowRecord* object = access.target_object;
    if (object == nullptr) return 0;  // the row is not settable on a template
    std::string name(access.string_value != nullptr ? access.string_value->view() : "");
    NormalizeNameDashes(name.data(), int32_t(name.size()));
    // The table goes before the store, so a store that fails costs only a rebuild at the next
    // lookup.
    if (object->object_type != kTypeForm) DiscardFormNameTable(object);
    if (SetPropertyBytes(object->property_words, kPropName, name.data(), int32_t(name.size())) !=
        0) {
        in.HaltMacroWithError(kErrNotEnoughMemory);
        return kErrNotEnoughMemory;
    }
    return 0;
}

}  // namespace

void InstallNamePropertyHandlers() {
    SetPropertyHandlers(kPropName, GetName, SetName);
}

}  // namespace desktop
