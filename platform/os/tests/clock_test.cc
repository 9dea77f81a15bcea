/*
 * Checks the clock functions against a source whose readings the tests choose, and the conversion
 * of a moment into local calendar fields. The fixture pins the zone to UTC before each test and
 * afterwards puts back both the system clock and the caller's TZ, since both are process-wide.
 * Tests set the fixed readings, install the source, then read through the ordinary functions.
 */
#include "platform/os/clock.h"
#include "platform/os/testing/clock_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace platform {

namespace {

WallTime fixed_wall{};
int64_t fixed_monotonic = 0;

// Both lambdas read the globals when called, so a test can change the readings without installing
// the source again.
const ClockSource kFixedClock = {[] { return fixed_wall; }, [] { return fixed_monotonic; }};

// Runs the test in a known time zone and with the system clock restored afterwards.
class ClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        had_tz_ = tz != nullptr;
        // Copied before UseZone runs, because setenv may invalidate the pointer getenv returned.
        if (had_tz_) saved_tz_ = tz;
        UseZone("UTC0");
    }
    void TearDown() override {
        SetClockSource(nullptr);
        if (had_tz_) {
            setenv("TZ", saved_tz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps the zone it last parsed, so a changed TZ is applied explicitly.
        tzset();
    }
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

  private:
    bool had_tz_ = false;
    std::string saved_tz_;
};

void ExpectDateTime(const LocalDateTime& t, int32_t year, int32_t month, int32_t day, int32_t hour,
                    int32_t minute, int32_t second, int32_t ms, int32_t weekday) {
    EXPECT_EQ(t.year, year);
    EXPECT_EQ(t.month, month);
    EXPECT_EQ(t.day, day);
    EXPECT_EQ(t.hour, hour);
    EXPECT_EQ(t.minute, minute);
    EXPECT_EQ(t.second, second);
    EXPECT_EQ(t.millisecond, ms);
    EXPECT_EQ(t.weekday, weekday);
}

TEST_F(ClockTest, InjectedSourceIsWhatEveryoneSees) {
    fixed_wall = {1772841909, 250000000};  // 2026-03-07 00:05:09.25 UTC, a Saturday
    fixed_monotonic = 123456;
    SetClockSource(&kFixedClock);
    EXPECT_EQ(WallClockNow().seconds, 1772841909);
    EXPECT_EQ(MonotonicMillis(), 123456);
    ExpectDateTime(LocalDateTimeNow(), 2026, 3, 7, 0, 5, 9, 250, 6);
}

TEST_F(ClockTest, LocalZoneShiftsTheCalendar) {
    LocalDateTime t;
    UseZone("XST-2");                                            // two hours east of UTC
    // Two hours on, 23:30 on Friday becomes 01:30 on Saturday, weekday 6. The 999999999 ns are cut
    // to 999 ms, not rounded up into the next second.
    ASSERT_EQ(LocalDateTimeAt({1772839800, 999999999}, &t), 0);  // 2026-03-06 23:30 UTC
    ExpectDateTime(t, 2026, 3, 7, 1, 30, 0, 999, 6);
    UseZone("UTC0");
    ASSERT_EQ(LocalDateTimeAt({1709208000, 0}, &t), 0);  // leap day
    ExpectDateTime(t, 2024, 2, 29, 12, 0, 0, 0, 4);
}

TEST_F(ClockTest, MomentsBeyondTheCalendarAreRefused) {
    LocalDateTime t;
    // A non-zero start value shows that the refused call clears the result.
    t.year = 77;
    EXPECT_EQ(LocalDateTimeAt({INT64_MAX, 0}, &t), -52);
    ExpectDateTime(t, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST_F(ClockTest, SystemClockRunsForward) {
    SetClockSource(&kFixedClock);
    SetClockSource(nullptr);
    const int64_t a = MonotonicMillis();
    const int64_t b = MonotonicMillis();
    EXPECT_LE(a, b);
    EXPECT_GT(WallClockNow().seconds, 1700000000);
}

}  // namespace

}  // namespace platform
