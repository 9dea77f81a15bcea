// The break-key poll that interrupts long macros: Ctrl+Alt+Shift held down (with F1 when
// asked), or a Ctrl+Alt+Break seen while the engine read input. Reading the physical keys costs
// a call into the window system, so it happens only every 400th poll, or sooner after
// `SetBreakPollCountdown`.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/input/input_translation.h"
#include "engine/macro/core/interpreter.h"  // kBreakPollInterval, the interpreter's poll count

namespace desktop {

// 1 when the user asks to break, else 0.
int32_t PollBreakKey(InputState& state, bool check_f1);
// Whether Ctrl+Alt+Shift is held at this moment (with F1 when asked), read from the keyboard
// itself: a long command reads no input meanwhile.
bool BreakChordHeld(bool with_f1);
// The next physical-key check happens within n polls; answers n.
int32_t SetBreakPollCountdown(InputState& state, int32_t n);

}  // namespace desktop
