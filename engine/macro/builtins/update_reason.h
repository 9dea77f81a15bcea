// The last kind of state change, kept so that the user interface knows what to re-enable
// (menus, tool bars): 1 read-only state, 2 undo, 4 selection, 5 and 6 window changes of the
// front end, 7 bookmarks, 8 keyboard-macro recording. Built-in 581 gives it, 582 sets it.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ValueMemory;

void SetUpdateReason(int32_t reason);
int32_t UpdateReason();

int BuiltinSetUpdateReason(ValueMemory* vm, int32_t argc);

void OpPushUpdateReason(Interpreter& in);
void OpSetUpdateReason(Interpreter& in);

}  // namespace engine
