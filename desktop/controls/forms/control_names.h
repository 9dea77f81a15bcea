// Default names and free tab places for objects the form editor makes or pastes, and the
// built-ins 404 and 405 that give them to the current object.
//
// A default name is a prefix and a number: the prefix of the object's type ("command",
// "text", ...; forms "form") or one given, followed by one more than the largest number that
// already follows that prefix among the names of the object's form (for a form: among the form
// templates of the names table and the open forms). Names compare as the names table compares
// them: without regard to case, '_' counted as '-'. A number that does not fit 32 bits is not
// counted, so a name can never wrap round to a used one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// The prefix of default names of an object type; empty for types without one.
std::string_view DefaultNamePrefix(int32_t object_type);

// Gives a form the next default form name with the prefix (empty: "form"). 0 or -2029.
int32_t GiveDefaultFormName(Interpreter& in, WindowRecord* form, std::string_view prefix);

// Gives the object a default name: a form a default form name; any other object keeps a name
// that no other object of its form has, else gets the prefix (empty: its type's) and the next
// number. 0 or -2029.
int32_t GiveDefaultControlName(Interpreter& in, WindowRecord* object, std::string_view prefix);

// Keeps the object's tab index (38) when it is not 0 and no other child of its parent has it,
// else gives it the largest tab index among its parent's children plus 1. Nothing without a
// parent.
void GiveFreeTabIndex(WindowRecord* object);

// Built-in 404 ([prefix]) and 405 (): on the current object; nothing without one.
int DefaultControlNameBuiltin(Interpreter& in, int32_t argc);
int FreeTabIndexBuiltin(Interpreter& in, int32_t argc);

}  // namespace desktop
