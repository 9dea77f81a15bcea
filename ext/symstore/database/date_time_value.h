// DateTimeValue: the 8-byte packed date and time of date fields, with millisecond precision,
// recording the zone and daylight-saving state in force when it was packed. The tag database
// stores file times in this form and exchanges them with macros as 17-digit texts
// (YYYYMMDDHHMMSSmmm).
//
//   offset  width   field
//   0       2       year (0 = empty value)
//   2       2       bits 11-15 month (1-12), bits 6-10 day (1-31), bits 0-5 hour field
//   4       1       bits 0-4 zone z (signed hours west of UTC, -16..15), bits 5-7 daylight d
//   5       1       minute
//   6       2       second x 1000 + millisecond
//
// hour field = (hour + 32 - z - d) mod 64, so hour = hour field + z + d - 32 (mod 64): the zone
// and the daylight term enter every conversion with the same sign. The zone is a signed 5-bit
// number so that zones east of UTC (negative z) fit. Months have their Gregorian lengths.
#pragma once

#include <cstdint>

namespace symstore {

inline constexpr int32_t kDateTimeSize = 8;
inline constexpr int32_t kDateDigits = 17;

// The zone values are expressed in: hours west of UTC, and the daylight-saving indicator.
struct DateZone {
    int32_t zone = 0;
    int32_t daylight = 0;
};

// The process's zone (the C run-time's set-up, done once).
DateZone CurrentDateZone();

struct DateTimeParts {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
    int32_t zone = 0;
    int32_t daylight = 0;
};

struct DateTimeValue {
    uint8_t bytes[kDateTimeSize] = {};
};

// Out-of-range parts are packed bit by bit, cut to their fields' widths.
DateTimeValue PackDateTime(const DateTimeParts& parts);
DateTimeParts UnpackDateTime(const DateTimeValue& value);
// -1, 0, 1: null sorts first; then year, the word at 2, minute, the word at 6 (the zone byte
// takes no part).
int CompareDateTime(const uint8_t* a, const uint8_t* b);
// The same moment expressed in `zone`.
DateTimeValue ConvertDateTimeZone(const DateTimeValue& value, DateZone zone);
// 17 digits and a NUL, in `zone`; a year of 0 or of 10000 and above gives 17 zeros.
void FormatDateTimeDigits(const DateTimeValue& value, DateZone zone, char out[kDateDigits + 1]);
// The value of the first 17 characters (YYYYMMDD then HHMMSSmmm), packed in `zone`.
DateTimeValue ParseDateTimeDigits(const char* text, DateZone zone);

struct DateCalendar {
    int32_t seconds = 0;
    int32_t minutes = 0;
    int32_t hours = 0;
    int32_t day_of_month = 0;
    int32_t month = 0;  // 0-11
    int32_t years_since_1900 = 0;
    int32_t weekday = 0;
    int32_t day_of_year = 0;  // from 1 on 1 January
    int32_t daylight = 0;
};

DateCalendar DateTimeToCalendar(const DateTimeValue& value, DateZone zone);
// Seconds since the epoch of the value as a local time in `zone`; -1 when it cannot be named.
// Entry point of this interface; nothing in the editor calls it yet.
int64_t DateTimeToSeconds(const DateTimeValue& value, DateZone zone);

bool IsLeapYear(int32_t year);
int32_t DaysInMonth(int32_t year, int32_t month);

}  // namespace symstore
