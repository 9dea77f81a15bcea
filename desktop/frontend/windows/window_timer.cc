/*
 * Runs window timers and keeps a record of each, so that a long period can be counted out over
 * several shorter ticks. StartWindowTimer makes or reuses the record, TimerElapsed consults it at
 * each tick, and StopWindowTimer drops it.
 */
#include "desktop/frontend/windows/window_timer.h"

#include <vector>

#include "winsys/core/message_loop.h"

namespace desktop {

namespace {

struct TimerRecord {
    winsys::Hwnd window;
    uint32_t id;
    uint32_t period;
    uint32_t start;  // message-clock milliseconds
};

// The bookkeeping of every running window timer (user-interface thread only): one entry per
// timer from its start to its stop.
struct WindowTimers {
    std::vector<TimerRecord> running;
};
WindowTimers g_window_timers;

std::vector<TimerRecord>& Timers() {
    return g_window_timers.running;
}

TimerRecord* Find(winsys::Hwnd window, uint32_t id) {
    for (TimerRecord& t : Timers())
        if (t.window == window && t.id == id) return &t;
    return nullptr;
}

void Forget(winsys::Hwnd window, uint32_t id) {
    std::erase_if(Timers(), [&](const TimerRecord& t) { return t.window == window && t.id == id; });
}

}  // namespace

uint32_t StartWindowTimer(winsys::Hwnd window, uint32_t id, uint32_t periodMs) {
    TimerRecord* t = Find(window, id);
    // Starting a running timer again reuses its record, so a window and id pair has one entry at
    // most.
    if (!t) {
        Timers().push_back({window, id, 0, 0});
        t = &Timers().back();
    }
    // A period of 65000 is used as it is; 65001 ticks every 30000 ms and acts on the third tick,
    // at about 90000.
    uint32_t tick = periodMs <= kLongestTimerPeriod ? periodMs : kLongTimerTick;
    if (!winsys::StartTimer(window, id, tick)) {
        Forget(window, id);
        return 0;
    }
    t = Find(window, id);
    t->period = periodMs;
    t->start = winsys::GetCurrentTime();
    return id;
}

bool StopWindowTimer(winsys::Hwnd window, uint32_t id) {
    Forget(window, id);
    return winsys::StopTimer(window, id);
}

int TimerElapsed(winsys::Hwnd window, uint32_t id) {
    TimerRecord* t = Find(window, id);
    if (!t) return 0;
    if (t->period <= kLongestTimerPeriod) return 1;
    uint32_t now = winsys::GetCurrentTime();
    // Unsigned subtraction survives a wrap of the clock: from 4294967000 to 704 gives 1000.
    if (now - t->start < t->period) return 0;
    t->start = now;
    return 1;
}

}  // namespace desktop
