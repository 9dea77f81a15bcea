/*
 * Converts among epoch seconds, the platform's broken-down local time and the header's two
 * records, and orders file times. Neither record has a field for seconds: both carry them inside a
 * 16-bit milliseconds field, so filling it multiplies by 1000 and going back divides. No state is
 * kept between calls; the two epoch conversions can fail and then return an error code.
 */
#include "common/file_time.h"

#include "common/error_codes.h"
#include "platform/os/clock.h"
#include "platform/os/os_local_time.h"

namespace common {

namespace {

template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

// The first field that differs decides, because a nonzero Order result ends the chain: 31 December
// 2023 sorts before 1 January 2024 on the year alone.
int CompareFileTimes(const FileDateTime& a, const FileDateTime& b) {
    if (int c = Order(a.year, b.year)) return c;
    if (int c = Order(a.month, b.month)) return c;
    if (int c = Order(a.day, b.day)) return c;
    if (int c = Order(a.hour, b.hour)) return c;
    if (int c = Order(a.minute, b.minute)) return c;
    return Order(a.milliseconds, b.milliseconds);
}

void get_system_time(SystemTime* out) {
    LocalDateTime now = LocalDateTimeNow();
    out->year = uint16_t(now.year);
    out->month = uint16_t(now.month);
    out->day = uint16_t(now.day);
    out->hour = uint16_t(now.hour);
    out->minute = uint16_t(now.minute);
    // Integer division cuts to hundredths: 12 s and 347 ms give 12340. Second 59 gives at most
    // 59990, which fits 16 bits.
    out->milliseconds = uint16_t(now.second * 1000 + now.millisecond / 10 * 10);
    out->weekday = uint16_t(now.weekday);
}

void system_time_to_file_time(const SystemTime& in, FileDateTime* out) {
    out->year = in.year;
    out->month = uint8_t(in.month);
    out->day = uint8_t(in.day);
    out->hour = uint8_t(in.hour);
    out->minute = uint8_t(in.minute);
    out->milliseconds = in.milliseconds;
}

void FileTimeToSystemTime(const FileDateTime& in, SystemTime* out) {
    out->year = in.year;
    out->month = in.month;
    out->day = in.day;
    out->hour = in.hour;
    out->minute = in.minute;
    out->milliseconds = in.milliseconds;
}

int EpochToFileDateTime(int64_t epoch_seconds, FileDateTime* out) {
    LocalDateTime local;
    // The year is checked before the cast to 16 bits could wrap it; on failure `out` stays
    // untouched.
    if (LocalDateTimeAt(WallTime{epoch_seconds, 0}, &local) != 0 || local.year < 0 ||
        local.year > 65535) {
        return kErrInvalidArgumentValue;
    }
    out->year = uint16_t(local.year);
    out->month = uint8_t(local.month);
    out->day = uint8_t(local.day);
    out->hour = uint8_t(local.hour);
    out->minute = uint8_t(local.minute);
    out->milliseconds = uint16_t(local.second * 1000);
    return 0;
}

int FileDateTimeToEpoch(const FileDateTime& in, int64_t* epoch_seconds) {
    OsLocalTime local;
    local.year = in.year;
    local.month = in.month;
    local.day = in.day;
    local.hour = in.hour;
    local.minute = in.minute;
    // Drops the hundredths: 12340 gives second 12.
    local.second = in.milliseconds / 1000;
    return OsFromLocalTime(local, epoch_seconds) == 0 ? 0 : kErrInvalidArgumentValue;
}

}  // namespace common
