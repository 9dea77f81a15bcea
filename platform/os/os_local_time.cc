/*
 * Turns calendar fields into epoch seconds and the clock's present moment into text, both by the C
 * run-time's zone rules.
 */
#include "platform/os/os_local_time.h"

#include <cerrno>
#include <ctime>

#include "platform/os/clock.h"

namespace platform {

int OsFromLocalTime(const OsLocalTime& local, int64_t* epoch_seconds) {
    struct tm tm = {};
    // Fields out of range are not refused: mktime carries them over, so 31 April becomes 1 May.
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;
    errno = 0;
    time_t t = mktime(&tm);
    // -1 is also the valid second just before the epoch, so only errno, cleared above, tells a
    // failure.
    if (t == time_t(-1) && errno != 0) return -EOVERFLOW;
    *epoch_seconds = int64_t(t);
    return 0;
}

OsLocalZone OsGetLocalZone() {
    static const bool ready = (tzset(), true);
    (void)ready;
    OsLocalZone zone;
    zone.seconds_west = int64_t(timezone);
    zone.has_daylight_saving = daylight != 0;
    return zone;
}

std::string OsFormatLocalNow(const char* format) {
    const time_t now = time_t(WallClockNow().seconds);
    struct tm local = {};
    localtime_r(&now, &local);
    char text[64];
    const size_t n = strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

}  // namespace platform
