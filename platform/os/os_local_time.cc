#include "platform/os/os_local_time.h"

#include <cerrno>
#include <ctime>

int OsToLocalTime(int64_t epoch_seconds, OsLocalTime* out) {
    time_t t = time_t(epoch_seconds);
    struct tm tm;
    if (localtime_r(&t, &tm) == nullptr) return -EOVERFLOW;
    out->year = tm.tm_year + 1900;
    out->month = tm.tm_mon + 1;
    out->day = tm.tm_mday;
    out->hour = tm.tm_hour;
    out->minute = tm.tm_min;
    out->second = tm.tm_sec;
    out->weekday = tm.tm_wday;
    return 0;
}

int OsFromLocalTime(const OsLocalTime& local, int64_t* epoch_seconds) {
    struct tm tm = {};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;
    errno = 0;
    time_t t = mktime(&tm);
    if (t == time_t(-1) && errno != 0) return -EOVERFLOW;
    *epoch_seconds = int64_t(t);
    return 0;
}
