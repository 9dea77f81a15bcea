// Calendar times in the local time zone, as file dates are shown and set.
#pragma once

#include <cstdint>

struct OsLocalTime {
    int year = 0;    // e.g. 2026
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60
    int weekday = 0; // 0 = Sunday
};

// Breaks seconds since the epoch into local calendar time. 0, or -EOVERFLOW when out of range.
int OsToLocalTime(int64_t epoch_seconds, OsLocalTime* out);

// The reverse (weekday ignored; daylight saving as the zone had it then). 0 or -EOVERFLOW.
int OsFromLocalTime(const OsLocalTime& local, int64_t* epoch_seconds);
