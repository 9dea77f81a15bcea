/*
 * Packs dates and times into 8 bytes, unpacks them, and converts them between zones, 17-digit
 * texts, calendar fields and seconds. Parsing fills DateTimeParts and packs them; formatting and
 * the calendar first convert the value to the wanted zone and then unpack it. The hour is stored
 * with zone and daylight taken out, so both must be known before it can be read back. Comparison
 * works directly on the packed bytes without unpacking.
 */
#include "ext/symstore/database/date_time_value.h"

#include <cstring>

#include "ext/symstore/le_bytes.h"
#include "platform/os/os_local_time.h"

using namespace ::platform;

namespace symstore {

namespace {

constexpr int32_t kZoneBits = 0x1F;

// Extends the sign of the 5-bit zone: 5 stays 5, while 31 becomes 31 - 32 = -1.
int32_t SignedZone(uint8_t byte4) {
    int32_t z = byte4 & kZoneBits;
    return z >= 16 ? z - 32 : z;
}

// Masking keeps the low five bits of a negative zone: -1 becomes 31, and with daylight set the
// byte is 32 + 31 = 63. Zones outside -16 to 15 wrap.
uint8_t ZoneByte(int32_t zone, int32_t daylight) {
    return static_cast<uint8_t>(((daylight ? 1 : 0) << 5) | (zone & kZoneBits));
}

// Hour 10 in zone 5 without daylight gives 10 + 32 - 5 = 37. The second remainder keeps the result
// within 0 to 63, because the remainder of a negative number is negative in C++.
int32_t HourField(int32_t hour, int32_t zone, int32_t daylight) {
    return ((hour + 32 - zone - daylight) % 64 + 64) % 64;
}

// Undoes HourField for the same zone and daylight. Hour 23 in zone -10 is stored as 65 mod 64 = 1,
// and comes back as 1 - 10 - 32 = -41, which wraps to 23.
int32_t FieldHour(int32_t field, int32_t zone, int32_t daylight) {
    return ((field + zone + daylight - 32) % 64 + 64) % 64;
}

// Reads up to `n` leading decimal digits as a number.
int64_t LeadingNumber(const char* text, int32_t n) {
    int64_t value = 0;
    // The terminating NUL is not a digit, so it ends the loop too; text without a leading digit
    // gives 0.
    for (int32_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Writes the low `width` decimal digits of `value` with leading zeros; returns the end.
char* PutDigits(char* out, int32_t value, int32_t width) {
    // Filled from the right, so 7 in width 3 becomes 007 and 12345 in width 4 keeps only 2345. The
    // value must not be negative.
    for (int32_t i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

}  // namespace

bool IsLeapYear(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int32_t year, int32_t month) {
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A packed month has five bits and can be 0 or 13 to 31; this keeps such values from indexing
    // outside the table.
    if (month < 1 || month > 12) return 31;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateZone CurrentDateZone() {
    OsLocalZone local = OsGetLocalZone();
    // Whole hours only, cut towards zero: -19800 seconds gives -5.
    return DateZone{static_cast<int32_t>(local.seconds_west / 3600),
                    local.has_daylight_saving ? 1 : 0};
}

DateTimeValue PackDateTime(const DateTimeParts& parts) {
    DateTimeValue value;
    int32_t daylight = parts.daylight ? 1 : 0;
    PutU16(value.bytes, static_cast<uint16_t>(parts.year));
    // Month 3, day 15 and hour field 37 give 6144 + 960 + 37 = 7141. HourField stays below 64, so
    // it cannot spill into the day bits.
    PutU16(value.bytes + 2, static_cast<uint16_t>(((parts.month & 31) << 11) |
                                                  ((parts.day & 31) << 6) |
                                                  HourField(parts.hour, parts.zone, daylight)));
    value.bytes[4] = ZoneByte(parts.zone, daylight);
    value.bytes[5] = static_cast<uint8_t>(parts.minute);
    PutU16(value.bytes + 6, static_cast<uint16_t>(parts.second * 1000 + parts.millisecond));
    return value;
}

DateTimeParts UnpackDateTime(const DateTimeValue& value) {
    DateTimeParts parts;
    uint16_t word = GetU16(value.bytes + 2);
    parts.year = GetU16(value.bytes);
    parts.month = word >> 11;
    parts.day = (word >> 6) & 31;
    // Zone and daylight are read before the hour, because FieldHour needs both.
    parts.zone = SignedZone(value.bytes[4]);
    parts.daylight = value.bytes[4] >> 5 ? 1 : 0;
    parts.hour = FieldHour(word & 63, parts.zone, parts.daylight);
    parts.minute = value.bytes[5];
    uint16_t millis = GetU16(value.bytes + 6);
    parts.second = millis / 1000;
    parts.millisecond = millis % 1000;
    return parts;
}

int CompareDateTime(const uint8_t* a, const uint8_t* b) {
    if (a == b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    auto order = [](uint32_t x, uint32_t y) { return x < y ? -1 : x > y ? 1 : 0; };
    if (int d = order(GetU16(a), GetU16(b))) return d;
    // Month lies above day and day above the hour field, so one unsigned comparison orders all
    // three.
    if (int d = order(GetU16(a + 2), GetU16(b + 2))) return d;
    if (int d = order(a[5], b[5])) return d;
    return order(GetU16(a + 6), GetU16(b + 6));
}

DateTimeValue ConvertDateTimeZone(const DateTimeValue& value, DateZone zone) {
    int32_t k = zone.daylight ? 1 : 0;
    // A value already in the wanted zone is returned byte for byte.
    if (ZoneByte(zone.zone, k) == value.bytes[4]) return value;
    DateTimeParts parts = UnpackDateTime(value);
    int32_t hour = parts.hour + (zone.zone - parts.zone) + (k - parts.daylight);
    int32_t year = parts.year;
    int32_t month = parts.month;
    int32_t day = parts.day;
    // The hour can be more than a day out of range, hence loops. Month and year step back before
    // the month's length is taken, so the day before 1 March 2024 is 29 February.
    while (hour < 0) {
        hour += 24;
        if (day > 1) {
            --day;
        } else {
            month = month > 1 ? month - 1 : 12;
            if (month == 12) --year;
            day = DaysInMonth(year, month);
        }
    }
    // Hour 55 takes two turns: 55, 31, 7, moving the date on by two days. From 31 December the
    // month wraps to 1 and the year goes up.
    while (hour >= 24) {
        hour -= 24;
        if (day < DaysInMonth(year, month)) {
            ++day;
        } else {
            day = 1;
            month = month < 12 ? month + 1 : 1;
            if (month == 1) ++year;
        }
    }
    // Starting from a copy keeps minute, second and millisecond, which a shift by whole hours does
    // not touch.
    DateTimeValue result = value;
    PutU16(result.bytes, static_cast<uint16_t>(year));
    PutU16(result.bytes + 2, static_cast<uint16_t>(((month & 31) << 11) | ((day & 31) << 6) |
                                                   HourField(hour, zone.zone, k)));
    result.bytes[4] = ZoneByte(zone.zone, k);
    return result;
}

void FormatDateTimeDigits(const DateTimeValue& value, DateZone zone, char out[kDateDigits + 1]) {
    // Filled first, so each early return leaves a complete text of zeros.
    std::memset(out, '0', kDateDigits);
    out[kDateDigits] = '\0';
    // Tested before converting, since a shift back from year 0 would wrap the 16-bit year to
    // 65535. The second test below catches years that the conversion itself moves out of range.
    if (GetU16(value.bytes) == 0) return;
    DateTimeParts parts = UnpackDateTime(ConvertDateTimeZone(value, zone));
    if (parts.year == 0 || parts.year >= 10000) return;
    char* at = out;
    at = PutDigits(at, parts.year, 4);
    at = PutDigits(at, parts.month, 2);
    at = PutDigits(at, parts.day, 2);
    at = PutDigits(at, parts.hour, 2);
    at = PutDigits(at, parts.minute, 2);
    at = PutDigits(at, parts.second, 2);
    PutDigits(at, parts.millisecond, 3);
}

DateTimeValue ParseDateTimeDigits(const char* text, DateZone zone) {
    char digits[kDateDigits + 1] = {};
    // The buffer is zeroed and one byte longer than the copy, so it stays terminated even for
    // longer text. Null text reads as all zeros.
    if (text) std::strncpy(digits, text, kDateDigits);
    int64_t date = LeadingNumber(digits, 8);
    int64_t time = std::strlen(digits) > 8 ? LeadingNumber(digits + 8, 9) : 0;
    // The parts are split off from the right, so the date needs all 8 digits and the time all 9.
    // For example, 20240315 gives 2024, 3 and 15, and 103059250 gives 10, 30, 59 and 250.
    int64_t mmdd = date % 10000;
    int64_t hhmm = time / 100000;
    int64_t ssmmm = time % 100000;
    DateTimeParts parts;
    parts.year = static_cast<int32_t>(date / 10000);
    parts.month = static_cast<int32_t>(mmdd / 100);
    parts.day = static_cast<int32_t>(mmdd % 100);
    parts.hour = static_cast<int32_t>(hhmm / 100);
    parts.minute = static_cast<int32_t>(hhmm % 100);
    parts.second = static_cast<int32_t>(ssmmm / 1000);
    parts.millisecond = static_cast<int32_t>(ssmmm % 1000);
    parts.zone = zone.zone;
    parts.daylight = zone.daylight ? 1 : 0;
    return PackDateTime(parts);
}

// The weekday is not worked out and stays 0.
DateCalendar DateTimeToCalendar(const DateTimeValue& value, DateZone zone) {
    DateTimeParts parts = UnpackDateTime(ConvertDateTimeZone(value, zone));
    DateCalendar calendar;
    calendar.seconds = parts.second;
    calendar.minutes = parts.minute;
    calendar.hours = parts.hour;
    calendar.day_of_month = parts.day;
    calendar.month = parts.month - 1;
    calendar.years_since_1900 = parts.year - 1900;
    calendar.daylight = zone.daylight ? 1 : 0;
    int32_t day_of_year = parts.day;
    // 15 March 2024 gives 15 + 31 + 29 = 75. The limit of 12 matters because an unpacked month can
    // be larger.
    for (int32_t m = 1; m < parts.month && m <= 12; ++m) day_of_year += DaysInMonth(parts.year, m);
    calendar.day_of_year = day_of_year;
    return calendar;
}

int64_t DateTimeToSeconds(const DateTimeValue& value, DateZone zone) {
    DateCalendar calendar = DateTimeToCalendar(value, zone);
    OsLocalTime local;
    // Undoes the calendar's offsets, as OsLocalTime takes the full year and months from 1.
    local.year = calendar.years_since_1900 + 1900;
    local.month = calendar.month + 1;
    local.day = calendar.day_of_month;
    local.hour = calendar.hours;
    local.minute = calendar.minutes;
    local.second = calendar.seconds;
    int64_t seconds = -1;
    return OsFromLocalTime(local, &seconds) == 0 ? seconds : -1;
}

}  // namespace symstore
