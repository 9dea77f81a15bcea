// The focus built-ins: moving the focus to the current object (the command line included)
// and from the command line back to the window it serves.
//
//   133: `ActivateCurrentObject`: a form must be top-level (its parent the MDI frame object)
//        and a text box must be the command line, else the macro halts with -2073 (1 is
//        returned to the caller; the cell pushes nothing).
//        The current view of the MDI frame object's first child is marked for refresh; unless
//        the current object is the command line it is activated as the current window; then
//        the current object gets the focus and the focus-change events go out. Answers 0.
//   134: `ReturnFocusFromCommandLine`: the window the command line's host names becomes the
//        current window and gets the focus; nothing when it names none. Answers 0.
//   132: 134 when the current object is the command line, else 133.
// Each takes a count byte and no arguments (any given are dropped).
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ValueMemory;

int32_t ActivateCurrentObject(ValueMemory* vm);
int32_t ReturnFocusFromCommandLine();

void OpToggleCommandLineFocus(Interpreter& in);  // 132
void OpActivateCurrentObject(Interpreter& in);   // 133
void OpReturnFocusFromCommandLine(Interpreter& in);  // 134

}  // namespace engine
