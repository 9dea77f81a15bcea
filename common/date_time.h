// The short date and time texts the editor shows: the locale forms of the current-date and
// current-time built-ins and the date and time columns of directory listings.
//
// Normal form: month/day/year and a 12-hour time with a one-letter suffix ("3/07/2026",
// "12:05a"). While double-byte handling is on (DbcsActive) the form is year/month/day and a
// 24-hour time with seconds ("2026/03/07", "0:05:09").
#pragma once

#include <cstdint>

#include "common/common_namespace.h"
#include "common/lstr.h"

namespace common {

// Room the outputs of FormatDateTime must have for text bytes.
inline constexpr int32_t kDateTextCapacity = 1024;
inline constexpr int32_t kTimeTextCapacity = 10;

// Writes the date text to `date` and the time text to `time`; either may be null, and then that
// text is not made. Each output starts empty and is built by whole pieces (fields, separators,
// suffix); a piece that would pass the output's capacity (kDateTextCapacity, kTimeTextCapacity)
// is left out. `hour` is 0..23. `separator` goes between the date fields. With `zero_pad` set,
// a day below 10 (and in the double-byte form also a month below 10) gets a leading "0"; the
// normal form never pads the month or the hour.
void FormatDateTime(lstr* date, lstr* time, int32_t year, int32_t month, int32_t day, int32_t hour,
                    int32_t minute, int32_t second, const char* separator, bool zero_pad);

}  // namespace common
