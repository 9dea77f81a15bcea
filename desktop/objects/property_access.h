// The property access in progress, and the form of property getters and setters.
//
// Every numbered property of a window object is read and written through one row of the
// property table. The dispatcher checks the row against the addressed object, fills the one
// PropertyAccess record below with the target and the value being set, and calls the row's
// getter or setter; getters and setters take no arguments of their own and read this record.
// A nested access (a setter that reads another property) overwrites the record, so a handler
// reads what it needs before it calls out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/property_table.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }
namespace engine { struct PositionRecord; }
namespace engine { struct BufferRecord; }

namespace desktop {

struct PropertyAccess {
    WindowRecord* target_object = nullptr;  // null when the target is a template record
    uint32_t* target_block = nullptr;       // the target's 30-word property block
    int32_t template_names_index = 0;       // the form's names index of a template target
    PositionRecord* target_view = nullptr;  // set only for rows that need a view
    BufferRecord* target_buffer = nullptr;  // that view's buffer
    const lstr* string_value = nullptr;     // the value of a string-valued set
    int32_t value_cell = 0;                 // the value cell of a by-reference set
    int32_t numeric_value = 0;              // the value of a numeric set
    int32_t integer_value = 0;              // the value of every other set
    int32_t property = 0;                   // the number of the row being got or set
};

// The single access record; only the user-interface thread touches it.
extern PropertyAccess g_property_access;

// A getter pushes the property's value onto the interpreter's evaluation stack; a setter applies
// the value held in g_property_access. Both return 0 or an error code they have reported.
using PropertyHandler = int (*)(Interpreter& in);

// Installs the getter and setter of one property row (0 to 238); the property Parts' handler
// files call this from their install functions. A null setter leaves the row read-only.
void SetPropertyHandlers(int property, PropertyHandler getter, PropertyHandler setter);

// One row of a handler file's table, installed with SetPropertyHandlerRows. A row is written
// {property, getter, setter}, with nullptr for a missing handler. Which handlers a row has is
// decided by the constructor chosen for a literal nullptr, not by comparing the pointers: the
// undefined-behaviour sanitizer makes "is this function's address null" a question the compiler
// no longer answers while it compiles, and the table's check must hold in every build.
struct PropertyHandlerRow {
    constexpr PropertyHandlerRow(int property, PropertyHandler getter, PropertyHandler setter)
        : property(property), getter(getter), setter(setter), has_getter(true), has_setter(true) {}
    constexpr PropertyHandlerRow(int property, PropertyHandler getter, std::nullptr_t)
        : property(property), getter(getter), setter(nullptr), has_getter(true), has_setter(false) {}
    constexpr PropertyHandlerRow(int property, std::nullptr_t, PropertyHandler setter)
        : property(property), getter(nullptr), setter(setter), has_getter(false), has_setter(true) {}
    constexpr PropertyHandlerRow(int property, std::nullptr_t, std::nullptr_t)
        : property(property), getter(nullptr), setter(nullptr), has_getter(false), has_setter(false) {}

    int property;
    PropertyHandler getter;
    PropertyHandler setter;
    bool has_getter;
    bool has_setter;
};

// The check each handler file makes of its table when it is compiled: every row names a
// property of the property table, has a getter, and has a setter exactly when the table lets
// the property be set.
template <std::size_t N>
consteval bool HandlerRowsFitPropertyTable(const PropertyHandlerRow (&rows)[N]) {
    for (const PropertyHandlerRow& row : rows) {
        if (!PropertyExists(row.property) || !row.has_getter) return false;
        const bool settable = (PropertyRow(row.property).flags & kPropHasSetter) != 0;
        if (row.has_setter != settable) return false;
    }
    return true;
}
void SetPropertyHandlerRows(std::span<const PropertyHandlerRow> rows);

// The handlers installed for a property row; null when none is (or the number is outside 0 to
// 238).
PropertyHandler InstalledPropertyGetter(int property);
PropertyHandler InstalledPropertySetter(int property);

}  // namespace desktop
