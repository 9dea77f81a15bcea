// Packed date-time values: the packed bytes of a known moment, the 17-digit texts, comparison,
// conversion between zones across day, month and year ends (Gregorian leap years), zones east
// of UTC, and a round trip of random moments through every zone.
#include "ext/symstore/database/date_time_value.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ext/symstore/le_bytes.h"

namespace symstore {
namespace {

// The zone and the daylight flag are the last two arguments, behind the milliseconds.
DateTimeParts Moment(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                     int32_t second, int32_t millisecond, int32_t zone, int32_t daylight) {
    return DateTimeParts{year, month, day, hour, minute, second, millisecond, zone, daylight};
}

// The buffer holds the 17 digits, from the four of the year down to the three of the milliseconds,
// and a terminating zero. Formatting converts to the given zone first, so the digits equal the
// stored fields only when that zone is the value's own.
std::string Digits(const DateTimeValue& value, DateZone zone) {
    char out[kDateDigits + 1];
    FormatDateTimeDigits(value, zone, out);
    return out;
}

TEST(DateTimeValue, PacksTheFieldsAsLaidOut) {
    DateTimeValue value = PackDateTime(Moment(2024, 2, 29, 23, 59, 58, 999, 5, 0));
    EXPECT_EQ(GetU16(value.bytes), 2024);
    // Month, day and a six-bit rest share 16 bits: 4096 + 1856 + 50 = 6002. The rest of 50 is
    // unpacked to hour 23 below.
    EXPECT_EQ(GetU16(value.bytes + 2), 2 * 2048 + 29 * 64 + 50);
    EXPECT_EQ(value.bytes[4], 5);
    EXPECT_EQ(value.bytes[5], 59);
    // Seconds and milliseconds are one number, 58 * 1000 + 999. The largest, 59999, still fits in
    // 16 bits.
    EXPECT_EQ(GetU16(value.bytes + 6), 58999);
    DateTimeParts back = UnpackDateTime(value);
    EXPECT_EQ(back.hour, 23);
    EXPECT_EQ(back.zone, 5);
    EXPECT_EQ(Digits(value, {5, 0}), "20240229235958999");
}

TEST(DateTimeValue, TextsOfEmptyAndParsedValues) {
    // A value of all zero bytes is formatted as 17 zeros and not as a date. A year of five digits,
    // which has no room in the text, gives the same result.
    EXPECT_EQ(Digits(DateTimeValue{}, {5, 1}), std::string(17, '0'));
    EXPECT_EQ(Digits(PackDateTime(Moment(10000, 1, 1, 0, 0, 0, 0, 5, 0)), {5, 0}),
              std::string(17, '0'));
    // The text carries no zone, so the parsed value takes zone and daylight flag from the
    // argument.
    DateTimeValue parsed = ParseDateTimeDigits("19991231235959999", {5, 1});
    DateTimeParts parts = UnpackDateTime(parsed);
    EXPECT_EQ(parts.year, 1999);
    EXPECT_EQ(parts.month, 12);
    EXPECT_EQ(parts.day, 31);
    EXPECT_EQ(parts.hour, 23);
    EXPECT_EQ(parts.minute, 59);
    EXPECT_EQ(parts.second, 59);
    EXPECT_EQ(parts.millisecond, 999);
    EXPECT_EQ(parts.zone, 5);
    EXPECT_EQ(parts.daylight, 1);
    EXPECT_EQ(Digits(parsed, {5, 1}), "19991231235959999");
}

TEST(DateTimeValue, ComparisonIgnoresTheZoneByteAndPutsNullFirst) {
    DateTimeValue a = PackDateTime(Moment(2020, 5, 6, 7, 8, 9, 10, 5, 0));
    DateTimeValue b = a;
    // Only the zone byte differs now, and the values still compare as equal. The order is that of
    // the stored local fields, not of the moments in time.
    b.bytes[4] = 7;
    EXPECT_EQ(CompareDateTime(a.bytes, b.bytes), 0);
    DateTimeValue later = PackDateTime(Moment(2020, 5, 6, 7, 8, 9, 11, 5, 0));
    EXPECT_EQ(CompareDateTime(a.bytes, later.bytes), -1);
    EXPECT_EQ(CompareDateTime(later.bytes, a.bytes), 1);
    // A null pointer sorts before any value, and two nulls are equal.
    EXPECT_EQ(CompareDateTime(nullptr, a.bytes), -1);
    EXPECT_EQ(CompareDateTime(a.bytes, nullptr), 1);
    EXPECT_EQ(CompareDateTime(nullptr, nullptr), 0);
}

TEST(DateTimeValue, ConversionStepsAcrossDayMonthAndYearEnds) {
    struct Case {
        DateTimeParts packed;
        DateZone to;
        const char* expected;
    };
    // The hours added are the target zone minus the packed one, plus the same difference of the
    // daylight flags. From 12 to -14 that is -26 hours, so 01:00 on the 15th becomes 23:00 on the
    // 13th. 1900 has no February 29 but 2000 does, because a century year is a leap year only if
    // 400 divides it.
    const Case cases[] = {
        // Daylight saving in the same zone: one hour later.
        {Moment(2024, 3, 1, 12, 0, 0, 0, 5, 0), {5, 1}, "20240301130000000"},
        {Moment(2024, 2, 28, 23, 30, 0, 0, 5, 0), {5, 1}, "20240229003000000"},
        {Moment(2023, 2, 28, 23, 30, 0, 0, 5, 0), {5, 1}, "20230301003000000"},
        {Moment(1900, 2, 28, 23, 30, 0, 0, 5, 0), {5, 1}, "19000301003000000"},
        {Moment(2000, 2, 28, 23, 30, 0, 0, 5, 0), {5, 1}, "20000229003000000"},
        {Moment(2024, 12, 31, 23, 30, 0, 0, 5, 0), {5, 1}, "20250101003000000"},
        {Moment(2024, 1, 1, 0, 30, 0, 0, 5, 1), {5, 0}, "20231231233000000"},
        {Moment(2024, 3, 1, 0, 30, 0, 0, 5, 1), {5, 0}, "20240229233000000"},
        // Zones east of UTC, and a change of more than a day's worth of zone difference.
        {Moment(2024, 6, 15, 23, 0, 0, 0, -9, 0), {-9, 0}, "20240615230000000"},
        {Moment(2024, 6, 15, 23, 0, 0, 0, -9, 0), {-8, 0}, "20240616000000000"},
        {Moment(2024, 6, 15, 1, 0, 0, 0, 12, 0), {-14, 0}, "20240613230000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The conversion is not called directly but runs inside the formatting, because the target
        // zone differs from the packed one.
        EXPECT_EQ(Digits(PackDateTime(c.packed), c.to), c.expected);
    }
}

TEST(DateTimeValue, RandomMomentsSurviveEveryZone) {
    std::mt19937 random(107);
    for (int i = 0; i < 2000; ++i) {
        int32_t year = 1970 + static_cast<int32_t>(random() % 100);
        int32_t month = 1 + static_cast<int32_t>(random() % 12);
        // The day is drawn within the length of the month, so every moment is a real date and
        // February 29 comes up in leap years.
        int32_t day = 1 + static_cast<int32_t>(random() % DaysInMonth(year, month));
        // Gives zones from -14 to 12.
        int32_t zone = static_cast<int32_t>(random() % 27) - 14;
        int32_t daylight = static_cast<int32_t>(random() % 2);
        DateTimeParts parts = Moment(year, month, day, static_cast<int32_t>(random() % 24),
                                     static_cast<int32_t>(random() % 60),
                                     static_cast<int32_t>(random() % 60),
                                     static_cast<int32_t>(random() % 1000), zone, daylight);
        DateTimeValue value = PackDateTime(parts);
        DateTimeParts back = UnpackDateTime(value);
        ASSERT_EQ(back.hour, parts.hour);
        ASSERT_EQ(back.zone, zone);
        // There and back again through another zone gives the same digits.
        DateZone other{static_cast<int32_t>(random() % 27) - 14, static_cast<int32_t>(random() % 2)};
        DateTimeValue moved = ConvertDateTimeZone(value, other);
        // The moved value carries its new zone, so formatting it for the old one has to undo the
        // shift exactly, including any day, month or year end that was crossed.
        ASSERT_EQ(Digits(moved, {zone, daylight}), Digits(value, {zone, daylight}));
    }
}

TEST(DateTimeValue, CalendarCountsTheDayOfYearWithGregorianLeapYears) {
    DateTimeValue value = PackDateTime(Moment(2024, 3, 1, 10, 20, 30, 0, 0, 0));
    DateCalendar calendar = DateTimeToCalendar(value, {0, 0});
    // The day of the year counts from 1, so March 1 of a leap year is day 61.
    EXPECT_EQ(calendar.day_of_year, 31 + 29 + 1);
    // Months count from 0 here, unlike in the packed parts, so March is 2.
    EXPECT_EQ(calendar.month, 2);
    EXPECT_EQ(calendar.years_since_1900, 124);
    // The year 2100 divides by 100 but not by 400, so February has 28 days and March 1 is day 60.
    EXPECT_EQ(DateTimeToCalendar(PackDateTime(Moment(2100, 3, 1, 0, 0, 0, 0, 0, 0)), {0, 0})
                  .day_of_year,
              31 + 28 + 1);
}

}  // namespace
}  // namespace symstore
