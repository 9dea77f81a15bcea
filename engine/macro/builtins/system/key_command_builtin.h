// Built-in 291: runs the command bound to a key, as a macro asks for it.
//
// Arguments: the command's arguments..., the window id or the event table, the key, and an
// option letter (W, E or 2; default W). W looks the key up for the window's object as a key
// pressed there would be (the object model's routing); 2 does the same without the object's
// own table chain; E looks it up in the event table and the tables it inherits from (at most
// 20). The key becomes the current event. A command found is called with the leading arguments
// and its value is the built-in's value. When nothing runs (no binding, or the lookup failed),
// the leading arguments are dropped, a key that has a character types it into the current
// object, and the value is the empty string. A window id of 0 or of no window, a table that is
// no event table, and a letter outside W, E and 2 halt the macro with -3015.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

void OpRunKeyCommand(Interpreter& in);  // 291

}  // namespace engine
