/*
 * Settings text is parsed into a list of tab stops, which is then searched forwards and backwards,
 * extended and copied. The expected values fix how a list continues after its last stop and which
 * settings are refused. Each test works on the fixture's one list, and parsing again replaces it.
 * The largest tab column lies outside the fixture, so it is saved before and restored after each
 * test.
 */
#include "engine/storage/tab_stops.h"
#include "engine/storage/testing/tab_stops_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"

namespace engine {

namespace {

// A final 0 is counted as an entry, so it shows up in the result.
std::vector<int32_t> List(const TabStops& t) {
    return std::vector<int32_t>(t.stops, t.stops + t.count);
}

class TabStopsTest : public ::testing::Test {
  protected:
    void SetUp() override { saved_max_ = MaxTabColumn(); }
    void TearDown() override {
        FreeTabStops(&stops_);
        SetMaxTabColumn(saved_max_);
    }
    // Frees the old list first, so each case starts without stops.
    TabStops Parsed(const std::string& text) {
        FreeTabStops(&stops_);
        EXPECT_EQ(ParseTabSettings(&stops_, text), 0) << text;
        return stops_;
    }

    TabStops stops_{};
    int32_t saved_max_ = 0;
};

TEST_F(TabStopsTest, SettingsTextGivesTheStops) {
    struct Case {
        const char* text;
        std::vector<int32_t> want;
    };
    // A "+N" after two stops fills the span between them in steps of N. "10 32 +5" therefore ends
    // at 30, and 32 itself is dropped. After a single stop it adds one more, so "4 +6" gives 4 and
    // 10.
    const Case cases[] = {
        {"+8", {1, 9}},
        {"  10 30 +5 ", {10, 15, 20, 25, 30}},
        {"10 32 +5", {10, 15, 20, 25, 30}},
        {"1 5 9 +4", {1, 5, 9}},
        {"10 30 +5 40", {10, 15, 20, 25, 30, 40}},
        {"4 +6", {4, 10}},
        {"8 16 0", {8, 16, 0}},
        {"8 16 x", {8, 16, 0}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(List(Parsed(c.text)), c.want) << c.text;
}

TEST_F(TabStopsTest, BadSettingsAreRefusedAndKeepTheOldStops) {
    for (const char* text : {"5 3", "+0", "+4 8", "5 +3 7", "0 5", "x 5", "5 5", "+x", "-3"}) {
        // Parsed anew for each text, so a refused setting that damaged the list cannot affect the
        // next case.
        Parsed("4 8");
        EXPECT_EQ(ParseTabSettings(&stops_, text), kErrTabSettings) << text;
        EXPECT_EQ(List(stops_), (std::vector<int32_t>{4, 8})) << text;
    }
    // A repetition that would need more stops than memory allows fails cleanly.
    EXPECT_EQ(ParseTabSettings(&stops_, "1 2000000000 +1"), kErrNotEnoughMemory);
    EXPECT_EQ(List(stops_), (std::vector<int32_t>{4, 8}));
}

TEST_F(TabStopsTest, NextAndPreviousStopsRepeatAtTheInterval) {
    Parsed("+8");
    EXPECT_EQ(TabInterval(stops_), 8);
    // Both searches are strict: from column 9, itself a stop, they give 17 and 1. At or before the
    // first stop, the backward search answers that first stop.
    for (auto [column, next, prev] :
         std::vector<std::tuple<int32_t, int32_t, int32_t>>{{0, 1, 1},
                                                            {1, 9, 1},
                                                            {5, 9, 1},
                                                            {9, 17, 1},
                                                            {10, 17, 9},
                                                            {16, 17, 9},
                                                            {17, 25, 9},
                                                            {20, 25, 17}}) {
        EXPECT_EQ(NextTabStop(stops_, column), next) << column;
        EXPECT_EQ(PrevTabStop(stops_, column), prev) << column;
    }
    Parsed("10 30 +5");
    // Past the list the last distance repeats: 30 + 5.
    EXPECT_EQ(NextTabStop(stops_, 30), 35);
    EXPECT_EQ(NextTabStop(stops_, 33), 35);
    Parsed("6");
    // A single stop above column 1 repeats every 8, so 6 is followed by 14.
    EXPECT_EQ(TabInterval(stops_), 8);
    EXPECT_EQ(NextTabStop(stops_, 6), 14);
    EXPECT_EQ(PrevTabStop(stops_, 14), 6);
}

TEST_F(TabStopsTest, AFinalZeroEndsTheListButExpansionGoesOnEveryEight) {
    Parsed("8 16 0");
    EXPECT_EQ(TabInterval(stops_), 0);
    // 0 means there is no further stop.
    EXPECT_EQ(NextTabStop(stops_, 20), 0);
    EXPECT_EQ(PrevTabStop(stops_, 20), 16);
    // The index is carried through the calls below, which ask for rising columns, and is set back
    // to 0 before another list is used.
    int32_t index = 0;
    EXPECT_EQ(NextTabStopFrom(stops_, 3, &index), 8);
    EXPECT_EQ(NextTabStopFrom(stops_, 8, &index), 16);
    EXPECT_EQ(NextTabStopFrom(stops_, 20, &index), 24);  // a tab at 20 covers 20 to 23
    // Without any stop the tabs still expand, from column 1 every 8.
    TabStops none{};
    index = 0;
    EXPECT_EQ(NextTabStopFrom(none, 1, &index), 9);
    EXPECT_EQ(NextTabStopFrom(none, 12, &index), 17);
    EXPECT_EQ(NextTabStop(none, 12), 0);
}

TEST_F(TabStopsTest, StoringALargerStopRaisesTheLargestColumnAndCopiesAreOwnArrays) {
    SetMaxTabColumn(256);
    Parsed("100 200");
    EXPECT_EQ(MaxTabColumn(), 256);
    // The first two calls overwrite 100 and 200, and each later one stores just past the end and
    // so lengthens the list.
    for (int32_t i = 0; i < 20; ++i) ASSERT_EQ(SetTabStop(&stops_, i, 10 * (i + 1)), 0);
    EXPECT_EQ(stops_.count, 20);
    ASSERT_EQ(SetTabStop(&stops_, 20, 300), 0);
    EXPECT_EQ(MaxTabColumn(), 300);
    TabStops copy{};
    CopyTabStops(&copy, stops_);
    // Separate arrays let the copy be freed here while the fixture still frees its own.
    EXPECT_NE(copy.stops, stops_.stops);
    EXPECT_EQ(List(copy), List(stops_));
    FreeTabStops(&copy);
}

}  // namespace

}  // namespace engine
