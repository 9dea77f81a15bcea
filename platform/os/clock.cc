// The system clock on POSIX: CLOCK_REALTIME for the wall clock, CLOCK_MONOTONIC for intervals,
// localtime_r (which follows TZ) for the local calendar.
#include "platform/os/clock.h"

#include <ctime>

namespace platform {

namespace {

WallTime SystemWallNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return {int64_t(ts.tv_sec), int32_t(ts.tv_nsec)};
}

int64_t SystemMonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

constexpr ClockSource kSystemClock = {SystemWallNow, SystemMonotonicMs};

// The one replaceable time source; the system clock unless a test installed another.
const ClockSource* clock_source = &kSystemClock;

}  // namespace

void SetClockSource(const ClockSource* source) {
    clock_source = source != nullptr ? source : &kSystemClock;
}

WallTime WallClockNow() {
    return clock_source->wall_now();
}

int64_t MonotonicMillis() {
    return clock_source->monotonic_ms();
}

int32_t LocalDateTimeAt(WallTime t, LocalDateTime* out) {
    *out = {};
    const time_t seconds = time_t(t.seconds);
    tm parts{};
    if (int64_t(seconds) != t.seconds || localtime_r(&seconds, &parts) == nullptr) {
        return -52 /* Invalid argument */;
    }
    const int64_t year = int64_t(parts.tm_year) + 1900;
    if (year > INT32_MAX) return -52 /* Invalid argument */;
    int32_t nanos = t.nanos < 0 ? 0 : t.nanos > 999999999 ? 999999999 : t.nanos;
    *out = {int32_t(year), parts.tm_mon + 1, parts.tm_mday,   parts.tm_hour,
            parts.tm_min,  parts.tm_sec,     nanos / 1000000, parts.tm_wday};
    return 0;
}

LocalDateTime LocalDateTimeNow() {
    LocalDateTime now;
    LocalDateTimeAt(WallClockNow(), &now);
    return now;
}

}  // namespace platform
