// Date and time texts and the path-separator position, on a fixed clock.
#include "engine/macro/builtins/values/clock_builtins.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/error_codes.h"
#include "engine/macro/core/opcode_table.h"
#include "platform/os/testing/clock_testing.h"
#include "value_fixture.h"

namespace engine {

namespace {

// Fixes the date so that only the time of day varies between cases.
LocalDateTime At(int32_t hour, int32_t minute, int32_t second = 0, int32_t ms = 0) {
    return LocalDateTime{2026, 3, 7, hour, minute, second, ms, 6};
}

// T is a 12-hour clock with no leading zero on the hour: hour 0 shows as 12am, 12 as 12pm and 13
// as 1pm. B is the milliseconds since midnight, so 01:00:00.250 gives 3600 * 1000 + 250 = 3600250.
TEST(ClockTexts, TimeForms) {
    struct Case {
        LocalDateTime when;
        char form;
        const char* text;
    } cases[] = {
        {At(0, 5), 'T', "12:05am"},       {At(12, 30), 'T', "12:30pm"},
        {At(13, 7), 'T', "1:07pm"},       {At(11, 59), 'T', "11:59am"},
        {At(9, 5, 3), 'M', "09:05:03"},   {At(1, 0, 0, 250), 'B', "3600250"},
        {At(23, 59, 59, 999), 'B', "86399999"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeText(c.when, c.form), c.text) << c.form;
}

// Positions count from 1, and 0 means no separator. A drive colon counts when no slash follows it,
// so "d:a.c" gives 2.
TEST(ClockTexts, DateFormsAndSeparators) {
    EXPECT_EQ(DateText(At(0, 0), 'U'), "3/7/2026");
    EXPECT_FALSE(DateText(At(0, 0), 'L').empty());
    EXPECT_EQ(LastPathSeparatorPosition("c:\\src\\a.c", 10), 7);
    EXPECT_EQ(LastPathSeparatorPosition("a.c", 3), 0);
    EXPECT_EQ(LastPathSeparatorPosition("d:a.c", 5), 2);
    EXPECT_EQ(LastPathSeparatorPosition("/x/y", 4), 3);
}

WallTime fixed_wall{};
// The lambdas capture nothing and read the namespace-scope variable, so a test changes the time by
// assigning fixed_wall.
const ClockSource kFixedClock = {[] { return fixed_wall; }, [] { return int64_t{0}; }};

// Pins the clock and the time zone, so the expected texts hold on any machine. had_tz_ keeps an
// unset TZ apart from an empty one, so that TearDown can restore either.
class ClockBuiltins : public ValuesTest {
  protected:
    void SetUp() override {
        ValuesTest::SetUp();
        const char* tz = std::getenv("TZ");
        had_tz_ = tz != nullptr;
        // Copied before setenv, which may invalidate the pointer getenv returned.
        if (had_tz_) saved_tz_ = tz;
        setenv("TZ", "UTC0", 1);
        tzset();
        fixed_wall = {1772841909, 250000000};  // 2026-03-07 00:05:09.25 UTC
        SetClockSource(&kFixedClock);
    }
    void TearDown() override {
        SetClockSource(nullptr);
        if (had_tz_) {
            setenv("TZ", saved_tz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        ValuesTest::TearDown();
    }
    bool had_tz_ = false;
    std::string saved_tz_;
};

TEST_F(ClockBuiltins, TheCellsRunTheseBuiltIns) {
    EXPECT_EQ(kOpcodeTable[198].handler, OpCurrentDate);
    EXPECT_EQ(kOpcodeTable[199].handler, OpCurrentTime);
    EXPECT_EQ(kOpcodeTable[217].handler, OpLastPathSeparator);
}

TEST_F(ClockBuiltins, CurrentDateAndTimeFromTheClock) {
    ASSERT_EQ(BuiltinCurrentTime(&vm, 0), 0);
    EXPECT_EQ(PopText(), "12:05am");
    Push("m");
    ASSERT_EQ(BuiltinCurrentTime(&vm, 1), 0);
    EXPECT_EQ(PopText(), "00:05:09");
    ASSERT_EQ(BuiltinCurrentDate(&vm, 0), 0);
    EXPECT_EQ(PopText(), "3/7/2026");
    EXPECT_TRUE(reports.empty());
}

// A refused letter still leaves an empty text to pop, and the error goes to reports. T is valid
// for times but not for dates.
TEST_F(ClockBuiltins, BadFormLetterIsInvalidArgument) {
    Push("Q");
    BuiltinCurrentTime(&vm, 1);
    EXPECT_EQ(PopText(), "");
    Push("T");
    BuiltinCurrentDate(&vm, 1);
    EXPECT_EQ(PopText(), "");
    EXPECT_EQ(reports, (std::vector<int32_t>{kErrInvalidArgument, kErrInvalidArgument}));
}

TEST_F(ClockBuiltins, SeparatorPositionOfAName) {
    Push("c:\\src\\a.c");
    ASSERT_EQ(BuiltinLastPathSeparator(&vm, 1), 0);
    EXPECT_EQ(Top(), "#7");
}

}  // namespace

}  // namespace engine
