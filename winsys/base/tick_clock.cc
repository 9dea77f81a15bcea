/*
 * Reads and waits on the system's monotonic clock in milliseconds.
 */
#include "winsys/base/tick_clock.h"

#include <time.h>

namespace winsys {

uint64_t MonotonicClock::NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

void MonotonicClock::Sleep(uint64_t ms) {
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    // An interrupted nanosleep writes the time left into ts, so the loop resumes with the
    // remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

}  // namespace winsys
