// The idle time that macros read, counted from the last input, and a message pump through
// which a long macro lets the pending messages run.
#pragma once

#include <cstdint>
#include <functional>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

struct IdleReference {
    bool input_seen = false;
    uint32_t last_input_time = 0;  // window-system message time, milliseconds
};
const IdleReference& Idle();

// Marks input as seen and takes the time of the message fetched last as the time of the last
// input. 0. (The argument is the export's window word; it is not used.)
int NXRESETIDLE(int);
// Milliseconds from the last input to the message taken from the queue most recently (0
// before any input was seen). The time of that message, not the clock: a macro that runs long
// reads the idle time of the moment its message came.
uint32_t IdleMilliseconds();
// The same as an export (API slot 281).
int NXQIDLE();

// Runs pending messages until `stop` (when given) answers true, no message is left, or the
// break key is reported while break checking is on. With `stop_at_input` a key press or a
// mouse-button message ends the pump and stays in the queue.
// Built-in 446 lets messages through with the window system's RunMessageLoopStep; this is the same
// pump with a stop test.
void PumpMessages(Interpreter* in, const std::function<bool()>& stop, bool stop_at_input);

}  // namespace desktop
