// Dates and times of files and of the clock, in local time, as the editor records and compares
// them.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

// A file's date and time. Milliseconds count whole seconds within the minute times 1000.
struct FileDateTime {
    uint16_t milliseconds;
    uint8_t minute;
    uint8_t hour;
    uint8_t day;
    uint8_t month;
    uint16_t year;
};
static_assert(sizeof(FileDateTime) == 8);

// The clock's date and time; milliseconds = seconds * 1000 + hundredths * 10.
struct SystemTime {
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t milliseconds;
    uint16_t weekday;  // 0 = Sunday
};

// -1, 0 or 1, comparing year, month, day, hour, minute, milliseconds in that order.
int CompareFileTimes(const FileDateTime& a, const FileDateTime& b);

// The current local date and time.
void get_system_time(SystemTime* out);

void FileTimeToSystemTime(const FileDateTime& in, SystemTime* out);  // weekday left as it was

// Seconds since the epoch <-> local FileDateTime. 0 or -52 "Invalid argument" out of range.
int EpochToFileDateTime(int64_t epoch_seconds, FileDateTime* out);
int FileDateTimeToEpoch(const FileDateTime& in, int64_t* epoch_seconds);

}  // namespace common
