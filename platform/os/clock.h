// The system clock: the wall-clock time, the calendar date and time of day in the local zone,
// and a monotonic millisecond count for delays and timers.
//
// Everything above this layer asks these functions for the time, never the C library. The time
// source can be replaced (SetClockSource) so that tests see a fixed, known time.
#pragma once

#include <cstdint>

namespace platform {

// Seconds since 1970-01-01 00:00:00 UTC and the nanoseconds within that second (0..999999999).
struct WallTime {
    int64_t seconds;
    int32_t nanos;
};

// A moment as the local zone names it.
struct LocalDateTime {
    int32_t year;         // e.g. 2026
    int32_t month;        // 1..12
    int32_t day;          // 1..31
    int32_t hour;         // 0..23
    int32_t minute;       // 0..59
    int32_t second;       // 0..60 (60 only for a leap second)
    int32_t millisecond;  // 0..999
    int32_t weekday;      // 0 = Sunday .. 6 = Saturday
};

// Where the time comes from. Both functions must be given.
struct ClockSource {
    WallTime (*wall_now)();
    int64_t (*monotonic_ms)();
};

// The current wall-clock time.
WallTime WallClockNow();

// Milliseconds on a clock that never goes backwards and ignores changes of the wall clock; only
// differences between two readings mean anything.
int64_t MonotonicMillis();

// The local date and time of `t` in `*out`. Returns 0, or -52 ("Invalid argument") when the
// moment cannot be named in the local calendar (`*out` is then all zero).
int32_t LocalDateTimeAt(WallTime t, LocalDateTime* out);

// The local date and time now.
LocalDateTime LocalDateTimeNow();

}  // namespace platform
