/*
 * Runs window timers whose period may be longer than a PM timer can take. StartWindowTimer records
 * the full period and starts a shorter tick when needed; on each tick the caller asks TimerElapsed
 * whether the period is really over.
 */
#include "pm/frontend/windows/window_timer.h"

#include <vector>

#include "winsys/message_loop.h"

namespace {

struct TimerRecord {
    pm::Hwnd window;
    uint32_t id;
    uint32_t period;
    uint32_t start;  // message-clock milliseconds
};

// The bookkeeping of every running window timer (user-interface thread only).
std::vector<TimerRecord>& Timers() {
    static std::vector<TimerRecord> timers;
    return timers;
}

TimerRecord* Find(pm::Hwnd window, uint32_t id) {
    for (TimerRecord& t : Timers())
        if (t.window == window && t.id == id) return &t;
    return nullptr;
}

void Forget(pm::Hwnd window, uint32_t id) {
    std::erase_if(Timers(), [&](const TimerRecord& t) { return t.window == window && t.id == id; });
}

}  // namespace

uint32_t StartWindowTimer(pm::Hwnd window, uint32_t id, uint32_t periodMs) {
    TimerRecord* t = Find(window, id);
    if (!t) {
        Timers().push_back({window, id, 0, 0});
        t = &Timers().back();
    }
    uint32_t tick = periodMs <= kLongestTimerPeriod ? periodMs : kLongTimerTick;
    if (!pm::StartTimer(window, id, tick)) {
        Forget(window, id);
        return 0;
    }
    // Looked up afresh, because a pointer into the vector goes stale once a record is added or
    // erased.
    t = Find(window, id);
    t->period = periodMs;
    t->start = pm::GetCurrentTime();
    return id;
}

bool StopWindowTimer(pm::Hwnd window, uint32_t id) {
    Forget(window, id);
    return pm::StopTimer(window, id);
}

int TimerElapsed(pm::Hwnd window, uint32_t id) {
    TimerRecord* t = Find(window, id);
    if (!t) return 0;
    if (t->period <= kLongestTimerPeriod) return 1;
    uint32_t now = pm::GetCurrentTime();
    // Unsigned subtraction survives the wrap of the clock: from 0xFFFFFFF0 to 0x10 gives 32
    // milliseconds. A stopped timer has no record, so a late tick yields 0 above.
    if (now - t->start < t->period) return 0;
    t->start = now;
    return 1;
}
