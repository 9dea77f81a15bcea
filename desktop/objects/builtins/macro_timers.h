// Macro timers: periodic timers that call a Reze-R command, procedure or function-pointer value
// with an optional user-data value, and the one key-wait timer without a function, which only
// ends a macro's wait for the next event (with ON-TIMER) and fires once.
//
// The timers tick on the front end's hidden utility window; the window-system timer id of a
// timer is its handle + 1 (handles are record indexes from 0). A tick runs the function with
// the hidden system window current, the last-index registers saved around the call and the
// modal nesting count raised, so no other timer (or the process poll) runs inside it. Ticks
// that come while one of the editor's message boxes is open are dropped, not retried.
//
// Invariants: a record in use runs a window-system timer exactly when `winsys_timer_id` is not 0;
// the key-wait handle is -1 or a record in use without a target; a timer's user data is a value
// cell it owns alone (0 for none). While a timer's function runs, its user-data cell is the
// function's argument: a kill inside the function (or by its error) frees that cell only after
// the function returned.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

// Kinds of a call target.
inline constexpr int32_t kTimerTargetFunctionPointer = 0;
inline constexpr int32_t kTimerTargetNamesIndex = 1;

// One timer (pool bookkeeping first, as every record pool's records).
struct MacroTimer {
    int32_t in_use;
    int32_t free_link;
    uint32_t winsys_timer_id;  // 0 while no window-system timer runs for the record
    int32_t target_kind;   // kTimerTarget*; kind and value both 0 for the key-wait timer
    int32_t target_value;
    int32_t user_data;  // value cell holding a copy of the user data, 0 when none
};

// Starts a timer (built-in 385's work after its arguments are read; the built-in then gives
// it a copy of its user data): with `has_target` a periodic timer calling the target, else the
// key-wait timer (reused when it exists). The handle, or -2029 "Not enough memory", or -2074
// "Unable to create timer".
int32_t StartMacroTimer(Interpreter& in, uint32_t period_ms, bool has_target, int32_t kind,
                        int32_t value);
// Stops and frees one timer; a handle not in use is ignored.
void KillMacroTimer(int32_t handle);
// Every timer in use, in index order (the program's shut-down).
void KillAllMacroTimers();
// Kills the timer whose function is running (its function raised an error); nothing when none
// runs.
void KillRunningMacroTimer();
// A counted tick of the window-system timer with this id.
void RunMacroTimer(uint32_t winsys_timer_id);

// Built-ins 385, 417 and 418, the utility window's tick and the front end's stoppers.
void InstallMacroTimers();

}  // namespace desktop
