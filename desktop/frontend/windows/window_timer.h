// Window timers with bookkeeping for long periods.
//
// The window system's timers are kept to periods of at most 65000 ms: a longer period runs as
// a 30000-ms timer whose ticks count only when the full period has passed since the last
// counted tick. WM_TIMER handlers ask TimerElapsed before acting.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

inline constexpr uint32_t kLongestTimerPeriod = 65000;
inline constexpr uint32_t kLongTimerTick = 30000;

// Answers the id, 0 when no record or no timer can be had.
uint32_t StartWindowTimer(winsys::Hwnd window, uint32_t id, uint32_t periodMs);
bool StopWindowTimer(winsys::Hwnd window, uint32_t id);
// 1 when the tick should act: always for periods of at most 65000 ms (the window system's timer
// runs those itself); for longer ones only when the full period has passed since the start or
// the last tick that acted (which restarts it).
int TimerElapsed(winsys::Hwnd window, uint32_t id);

}  // namespace desktop
