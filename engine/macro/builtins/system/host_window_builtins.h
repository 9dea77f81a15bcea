// The built-ins of host windows: the editor's names (361), the MDI client's rectangle (559),
// and the rectangle of the current hosted window, read (560) and set (561).
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ValueMemory;

// Optional letter of "ESRPVA" (default "E"): E the program as started, P its full path, S the
// state file, R the restore file, V the instance's unique title, A the product title. Another
// letter reports -3015 and answers the empty text.
int BuiltinEditorName(ValueMemory* vm, int32_t argc);
// Four variables receive x, y, width and height of the MDI client; halts with -2073 unless the
// current window is the MDI frame object. Answers the first failure of the stores, else 0.
int BuiltinMdiClientRect(ValueMemory* vm, int32_t argc);
// (x, y, width, height [, letter "CNR", icon x [, icon y]]) variables: the current hosted
// window's rectangle and icon position. Halts with -2073 unless the current window is hosted
// and not hidden.
int BuiltinQueryHostRect(ValueMemory* vm, int32_t argc);
// (x, y, width, height [, letter "CN" [, icon x, icon y]]): sets them. Halts with -2073 unless
// the current window is hosted, not hidden and not the command line.
int BuiltinSetHostRect(ValueMemory* vm, int32_t argc);

void OpEditorName(Interpreter& in);
void OpMdiClientRect(Interpreter& in);
void OpQueryHostRect(Interpreter& in);
void OpSetHostRect(Interpreter& in);

}  // namespace engine
