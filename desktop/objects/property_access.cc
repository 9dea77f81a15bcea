/*
 * Holds the shared access record and a table of getter and setter pointers indexed by property
 * number, which install functions fill and the lookups read.
 */
#include "desktop/objects/property_access.h"

#include <array>

#include "desktop/objects/property_table.h"

namespace desktop {

PropertyAccess g_property_access;

namespace {

struct PropertyHandlers {
    PropertyHandler getter = nullptr;
    PropertyHandler setter = nullptr;
};

// Filled once at start by the property handler files' install functions.
std::array<PropertyHandlers, kPropertyCount>& HandlerRows() {
    // Built on the first call, so it is ready however early an install function runs.
    static std::array<PropertyHandlers, kPropertyCount> rows;
    return rows;
}

}  // namespace

void SetPropertyHandlers(int property, PropertyHandler getter, PropertyHandler setter) {
    if (!IsValidPropertyNumber(property)) return;
    // Both pointers are replaced together, so a null argument removes the handler installed
    // before; the last installation wins.
    HandlerRows()[property] = {getter, setter};
}

void SetPropertyHandlerRows(std::span<const PropertyHandlerRow> rows) {
    for (const PropertyHandlerRow& row : rows)
        SetPropertyHandlers(row.property, row.getter, row.setter);
}

PropertyHandler InstalledPropertyGetter(int property) {
    return IsValidPropertyNumber(property) ? HandlerRows()[property].getter : nullptr;
}

PropertyHandler InstalledPropertySetter(int property) {
    return IsValidPropertyNumber(property) ? HandlerRows()[property].setter : nullptr;
}

}  // namespace desktop
