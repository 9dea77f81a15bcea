/*
 * Keeps the getter and setter of each property number in one fixed array and defines the shared
 * g_property_access record. Install functions fill rows singly or in bulk, and lookups return what
 * was installed.
 */
#include "pm/objects/property_access.h"

#include <array>

PropertyAccess g_property_access;

namespace {

constexpr int kPropertyRows = 239;

struct PropertyHandlers {
    PropertyHandler getter = nullptr;
    PropertyHandler setter = nullptr;
};

// Filled once at start by the property handler files' install functions.
std::array<PropertyHandlers, kPropertyRows>& HandlerRows() {
    // A function-local static is built on the first call, so installing handlers does not depend
    // on the order of static initialization.
    static std::array<PropertyHandlers, kPropertyRows> rows;
    return rows;
}

bool IsPropertyNumber(int property) {
    return property >= 0 && property < kPropertyRows;
}

}  // namespace

void SetPropertyHandlers(int property, PropertyHandler getter, PropertyHandler setter) {
    // An out-of-range number is dropped without any report to the caller.
    if (!IsPropertyNumber(property)) return;
    HandlerRows()[property] = {getter, setter};
}

void SetPropertyHandlerRows(std::span<const PropertyHandlerRow> rows) {
    for (const PropertyHandlerRow& row : rows)
        SetPropertyHandlers(row.property, row.getter, row.setter);
}

// Null means either a number outside 0 to 238 or a row with no getter installed.
PropertyHandler InstalledPropertyGetter(int property) {
    return IsPropertyNumber(property) ? HandlerRows()[property].getter : nullptr;
}

PropertyHandler InstalledPropertySetter(int property) {
    return IsPropertyNumber(property) ? HandlerRows()[property].setter : nullptr;
}
