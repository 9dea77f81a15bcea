// The property built-ins of p-code: get and set a property of the current object (110, 81) or
// of an object named by a handle on the stack (85, 84), and run one instruction with another
// object current (60). The engine's cells read the operands and call these bodies.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

void GetCurrentObjectProperty(Interpreter& in, int32_t property);               // 110
void SetCurrentObjectProperty(Interpreter& in, int32_t property);               // 81
// 85: place 0 pops the handle; place k > 0 reads the k-th cell from the top, which stays on the
// stack as its text. The handle is decimal text; other text and handle 0 give -2088.
void GetHandleObjectProperty(Interpreter& in, int32_t property, int32_t place);
// 84: the handle lies below the value; it is taken out and the value set (kept when `keep`).
void SetHandleObjectProperty(Interpreter& in, int32_t property, int32_t keep);
// 60: the cell `distance` places below the top holds an object handle; the next instruction (and
// any procedure it calls, until that returns) runs with that object current. The handle cell is
// then removed, the instruction's result taking its place.
void RunWithObject(Interpreter& in, int32_t distance);

}  // namespace desktop
