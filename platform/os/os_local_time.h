// Local calendar time back to seconds since the epoch, as a file date set by the user needs it,
// and the present moment written in the user's own date and time forms.
// (Breaking a moment into local calendar time is the clock's: platform/os/clock.h.)
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct OsLocalTime {
    int year = 0;    // e.g. 2026
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60
};

// Seconds since the epoch of a local calendar time (daylight saving as the zone had it then).
// 0, or -EOVERFLOW when it cannot be represented.
int OsFromLocalTime(const OsLocalTime& local, int64_t* epoch_seconds);

// The local zone as the C run-time sets it up (once, on first use): the standard offset in
// seconds west of UTC (negative east of it), and whether the zone has daylight-saving rules.
struct OsLocalZone {
    int64_t seconds_west = 0;
    bool has_daylight_saving = false;
};
OsLocalZone OsGetLocalZone();

// The present local time (the clock's, platform/os/clock.h) written by strftime's `format`
// ("%x" the locale's date, "%X" its time); empty when the text would not fit 63 bytes.
std::string OsFormatLocalNow(const char* format);

}  // namespace platform
