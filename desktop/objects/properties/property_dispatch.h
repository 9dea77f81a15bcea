// Property dispatch: the checks every property get and set passes before the row's getter or
// setter runs, the filling of the access record, the object handles that name the object, and
// the rule that marks a design-mode object modified.
//
// Object handles (signed 32-bit): 0 the current object (where allowed); 1 to 0xFFFF a window
// id; any value whose upper 16 bits (taken with sign) are not 0 a template record, form names
// index << 16 | record index (record 0 the form itself).
//
// Every refusal is reported through the interpreter (ReportMacroError, which halts a running
// macro) and returned: -2073 the property does not apply to the object (type, view, text screen,
// no such property, no getter or setter); -2082 a template for a row that needs a displayed
// object; -2088 a bad handle.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

inline bool IsTemplateHandle(int32_t handle) {
    return (handle >> 16) != 0;
}

// Makes a window object the target of the access record (view and buffer cleared).
void TargetWindowObject(WindowRecord* window);
// Makes a template record the target: the names entry must be a form and the record must exist
// with a type other than 0; else -2088 (reported).
int32_t TargetTemplateRecord(Interpreter& in, int32_t handle);
// True when the handle is a template handle whose form and record exist (nothing reported).
bool IsExistingTemplateHandle(Interpreter& in, int32_t handle);

// The get with the target already set: the getter pushes the value; 0 or an error.
int32_t DispatchPropertyGet(Interpreter& in, int32_t property);
// The set of the API with the target already set: `bytes` with `value` as their length, or a
// null `bytes` and `value` the integer. 0 or an error.
int32_t DispatchPropertySet(Interpreter& in, int32_t property, const char* bytes, int32_t value);
// The set of p-code with the target already set: the value is the stack top, popped before the
// setter runs unless `keep`. 0 or an error.
int32_t SetPropertyFromStack(Interpreter& in, int32_t property, bool keep);

// Resolves the handle, runs the get and makes the previous current window current again.
// Handle 0 is the current object when `current_allowed`, else refused.
int32_t GetPropertyByHandle(Interpreter& in, int32_t handle, int32_t property,
                            bool current_allowed);
// The same for the API set.
int32_t SetPropertyByHandle(Interpreter& in, int32_t handle, int32_t property, const char* bytes,
                            int32_t value);

// Makes window `id` current for an API call; *saved receives the id that was current (0 when
// none). 0; -2082 for a template handle whose form and record exist; -2088 for 0, an unknown id
// or any other template handle. Nothing is reported.
int32_t SelectWindowForApi(Interpreter* in, int32_t id, int32_t* saved);

}  // namespace desktop
