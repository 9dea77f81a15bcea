// Built-ins 138 and 213 of the current window: keeping its cursor visible, and querying or
// moving its top.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;

// 138: moves the cursor off hidden lines and scrolls it into view horizontally; nothing for hex
// views; halts with -2073 when the window shows no buffer.
int MakeCursorVisibleBuiltin(ValueMemory* vm);

// 213 [letter [count]]: without a letter pushes the stored top point ("offset down"); with one
// of "UDTBSL" moves the top (MoveWindowTop; no count: the visible rows - 1) and pushes "". 'L'
// and 'S' need a count of 0 or more; another letter, or a missing count there, halts with
// -3015; a window without a buffer halts with -2073.
int WindowTopBuiltin(ValueMemory* vm, int32_t argc);

}  // namespace engine
