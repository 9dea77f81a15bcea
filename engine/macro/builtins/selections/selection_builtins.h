// The selection built-ins: allocating and freeing selections, deselecting, selecting at the
// cursor, copying a selection and making one active.
//
// Selection argument: omitted, empty, an empty string or -1 names the active selection; any
// other value must be a whole number that passes the handle check (-2036 reported, the
// built-in stops) and text that is no number fails with -3009.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

// The selection named by the popped value; `*handle` gets it. 0 or the reported status.
int PopSelectionArgument(ValueMemory* vm, bool accept_single, int32_t* handle);

int BuiltinAllocSelection(ValueMemory* vm, int32_t argc);  // 157: [kind "B"]
int BuiltinFreeSelection(ValueMemory* vm, int32_t argc);   // 158: selection
int BuiltinDeselect(ValueMemory* vm, int32_t argc);        // 159: [selection]
// 160 block, 161 character, 162 line: [selection], [options "INCEP"]; rc.
int BuiltinSelect(ValueMemory* vm, int32_t argc, uint8_t type);
int BuiltinCopySelection(ValueMemory* vm, int32_t argc);  // 174: [selection]
int BuiltinMakeActive(ValueMemory* vm, int32_t argc);     // 175: [selection]

void OpAllocSelection(Interpreter& in);
void OpFreeSelection(Interpreter& in);
void OpDeselect(Interpreter& in);
void OpSelectBlock(Interpreter& in);
void OpSelectChar(Interpreter& in);
void OpSelectLine(Interpreter& in);
void OpCopySelection(Interpreter& in);
void OpMakeActive(Interpreter& in);

}  // namespace engine
