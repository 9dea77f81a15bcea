/*
 * Formats dates and times through FormatDateTime and compares the text with two tables, each row
 * holding the normal and the double-byte form for the same input. The global DbcsActive chooses
 * the form, so a test that sets it relies on the fixture to clear it afterwards. The remaining
 * tests cover a null output and text that would pass an output's capacity.
 */
#include "common/date_time.h"

#include <gtest/gtest.h>

#include <string>

#include "common/chars.h"
#include "common/lstr.h"

namespace common {

namespace {

struct DateCase {
    int32_t year, month, day;
    const char* separator;
    bool pad;
    const char* normal;
    const char* dbcs;
};

struct TimeCase {
    int32_t hour, minute, second;
    const char* normal;
    const char* dbcs;
};

class DateTimeTest : public ::testing::Test {
  protected:
    // Runs after each test, even a failed one, so the double-byte form can't leak into a test that
    // expects the normal one.
    void TearDown() override { DbcsActive = 0; }

    static std::string Date(const DateCase& c) {
        LstrWork out;
        // Old content shows that formatting replaces the output instead of appending to it.
        out.assign("junk");
        FormatDateTime(out, nullptr, c.year, c.month, c.day, 0, 0, 0, c.separator, c.pad);
        return std::string(out.view());
    }
    static std::string Time(const TimeCase& c) {
        LstrBuf<kTimeTextCapacity> out;
        out.assign("junk");
        FormatDateTime(nullptr, out, 0, 0, 0, c.hour, c.minute, c.second, "/", true);
        return std::string(out.view());
    }
};

// The normal form is month, day, year and pads just the day: 3/07/2026. The double-byte form is
// year, month, day and pads both: 2026/03/07. Without padding neither gets a zero.
const DateCase kDates[] = {
    {2026, 3, 7, "/", true, "3/07/2026", "2026/03/07"},
    {2026, 3, 7, "/", false, "3/7/2026", "2026/3/7"},
    {1999, 12, 25, "-", true, "12-25-1999", "1999-12-25"},
    {2000, 10, 9, ". ", true, "10. 09. 2000", "2000. 10. 09"},
    {2024, 2, 29, "", false, "2292024", "2024229"},
};

// The normal form drops the seconds and counts hours 12, 1 to 11, so 0:05 is 12:05a and 13:07 is
// 1:07p. The double-byte form keeps the 24-hour clock and the seconds, with no zero before the
// hour.
const TimeCase kTimes[] = {
    {0, 5, 9, "12:05a", "0:05:09"},   {0, 0, 0, "12:00a", "0:00:00"},
    {1, 0, 0, "1:00a", "1:00:00"},    {11, 59, 59, "11:59a", "11:59:59"},
    {12, 0, 0, "12:00p", "12:00:00"}, {12, 30, 1, "12:30p", "12:30:01"},
    {13, 7, 0, "1:07p", "13:07:00"},  {23, 59, 59, "11:59p", "23:59:59"},
    {9, 10, 10, "9:10a", "9:10:10"},
};

TEST_F(DateTimeTest, NormalForms) {
    for (const DateCase& c : kDates) EXPECT_EQ(Date(c), c.normal);
    for (const TimeCase& c : kTimes) EXPECT_EQ(Time(c), c.normal);
}

TEST_F(DateTimeTest, DoubleByteForms) {
    DbcsActive = 1;
    for (const DateCase& c : kDates) EXPECT_EQ(Date(c), c.dbcs);
    for (const TimeCase& c : kTimes) EXPECT_EQ(Time(c), c.dbcs);
}

TEST_F(DateTimeTest, EitherOutputMayBeLeftOut) {
    LstrWork date;
    LstrBuf<kTimeTextCapacity> time;
    FormatDateTime(date, time, 2026, 3, 7, 0, 5, 0, "/", true);
    EXPECT_EQ(date.view(), "3/07/2026");
    EXPECT_EQ(time.view(), "12:05a");
    date.assign("kept");
    FormatDateTime(nullptr, time, 2026, 3, 7, 13, 7, 0, "/", true);
    EXPECT_EQ(date.view(), "kept");
    EXPECT_EQ(time.view(), "1:07p");
    time.assign("kept");
    FormatDateTime(date, nullptr, 2026, 3, 7, 13, 7, 0, "/", false);
    EXPECT_EQ(date.view(), "3/7/2026");
    EXPECT_EQ(time.view(), "kept");
}

// Pieces that would pass the capacity are left out whole; the outputs never grow past it.
TEST_F(DateTimeTest, PiecesBeyondTheCapacityAreLeftOut) {
    LstrBuf<kTimeTextCapacity> time;
    FormatDateTime(nullptr, time, 0, 0, 0, 123456789, 5, 0, "/", false);
    EXPECT_LE(time.len, kTimeTextCapacity);
    // An hour above 12 has 12 taken off: 123456789 - 12 = 123456777.
    EXPECT_EQ(time.view().substr(0, 9), "123456777");

    LstrWork date;
    const std::string separator(1020, '.');
    FormatDateTime(date, nullptr, 2026, 3, 7, 0, 0, 0, separator.c_str(), true);
    // "3", 1020 dots and "07" make 1023 bytes. The second separator and the four-digit year would
    // each pass the capacity, so both are dropped.
    EXPECT_EQ(date.view(), "3" + separator + "07");
}

}  // namespace

}  // namespace common
