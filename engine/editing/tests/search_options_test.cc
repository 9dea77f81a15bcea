/*
 * Checks the option parser on its own, without a buffer or window. ParseSearchOptions reads a
 * string from left to right into the flags, direction and word set of a SearchState. Its third
 * argument separates a new search, which drops earlier flags and direction, from a repeat, which
 * builds on them.
 */
#include "engine/editing/search/search_options.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"

namespace engine {

namespace {

struct OptionCase {
    const char* options;
    uint32_t flags;
    int32_t direction;
};

TEST(SearchOptions, EachLetterSetsItsFlagsInANewSearch) {
    // Within a group the last letter wins: "RU" leaves only U, and "RN" leaves no syntax. Stars
    // and commas are skipped. After C or X, letters name colors, so the S in "CKS" is color bit 4
    // (0x10) and not the scroll option; the '-' in "CK-" is an option again.
    const OptionCase cases[] = {
        {"", 0, 1},
        {"-", 0, -1},
        {"-+", 0, 1},
        {"i", kSearchIgnoreCase, 1},
        {"IE", 0, 1},
        {"V", kSearchPreserveCase | kSearchIgnoreCase, 1},
        {"m", kSearchInSelection, 1},
        {"><", 0, 1},
        {">", kSearchCursorAfter, 1},
        {"R", kSearchSyntaxR, 1},
        {"RN", 0, 1},
        {"RU", kSearchSyntaxU, 1},
        {"UB", kSearchSyntaxB, 1},
        {"BR", kSearchSyntaxR, 1},
        {"@PHSY", kSearchQuiet | kSearchMovePositions | kSearchHiddenLines |
                      kSearchKeepScroll | kSearchBinary, 1},
        {"*,r,-*", kSearchSyntaxR, -1},
        // Colors: bit k of the set is letter k of "OEKNSCPL1234FVA".
        {"CKS", kSearchColor | ((0x4u | 0x10u) << kSearchColorSetShift), 1},
        {"XOE", kSearchColor | ((0x7fffu & ~0x3u) << kSearchColorSetShift), 1},
        {"CK-", kSearchColor | (0x4u << kSearchColorSetShift), -1},
    };
    for (const OptionCase& c : cases) {
        SearchState state;
        state.flags = 0xffff;  // a new search starts from nothing
        state.direction = -1;
        EXPECT_EQ(ParseSearchOptions(state, c.options, true, "a-z"), 0) << c.options;
        EXPECT_EQ(state.flags, c.flags) << c.options;
        EXPECT_EQ(state.direction, c.direction) << c.options;
    }
}

TEST(SearchOptions, RepeatedSearchAppliesLettersOnTopAndColorsAccumulate) {
    SearchState state;
    ASSERT_EQ(ParseSearchOptions(state, "I-CK", true, ""), 0);
    ASSERT_EQ(ParseSearchOptions(state, "CS", false, ""), 0);
    EXPECT_EQ(state.flags,
              kSearchIgnoreCase | kSearchColor | ((0x4u | 0x10u) << kSearchColorSetShift));
    EXPECT_EQ(state.direction, -1);
    // On a repeat, X takes colors out of the set already there: 0x14 without K's 0x4 leaves 0x10.
    // In a new search it starts from all fifteen.
    ASSERT_EQ(ParseSearchOptions(state, "XK", false, ""), 0);
    EXPECT_EQ(state.flags & kSearchColorSetMask, 0x10u << kSearchColorSetShift);
}

TEST(SearchOptions, SyntaxLettersAndCaseLettersMarkTheExpressionStale) {
    for (const char* letters : {"R", "U", "B", "N", "+", "-", "I", "E", "Y", "V"}) {
        SearchState state;
        state.regex_stale = false;
        ASSERT_EQ(ParseSearchOptions(state, letters, false, ""), 0);
        EXPECT_TRUE(state.regex_stale) << letters;
    }
    // None of these alters how the pattern itself is read; a new word set has its own mark,
    // word_set_stale.
    for (const char* letters : {"M", ">", "<", "@", "P", "H", "S", "W=x", "CK"}) {
        SearchState state;
        state.regex_stale = false;
        ASSERT_EQ(ParseSearchOptions(state, letters, false, ""), 0);
        EXPECT_FALSE(state.regex_stale) << letters;
    }
}

TEST(SearchOptions, WordSets) {
    SearchState state;
    // A bare 'W' in a new search puts the fourth argument in brackets, while text after '=' is
    // stored as it stands.
    ASSERT_EQ(ParseSearchOptions(state, "w", true, "a-zA-Z_"), 0);
    EXPECT_EQ(state.word_set, "[a-zA-Z_]");
    EXPECT_EQ(state.flags, kSearchWholeWord);
    // '=' takes the rest of the string, option letters and all.
    ASSERT_EQ(ParseSearchOptions(state, "W=_a-z-I", true, "x"), 0);
    EXPECT_EQ(state.word_set, "_a-z-I");
    EXPECT_EQ(state.direction, 1);
    EXPECT_EQ(state.flags, kSearchWholeWord);
    // A repeat's bare 'W' keeps the word set.
    state.word_set_stale = false;
    ASSERT_EQ(ParseSearchOptions(state, "W", false, "x"), 0);
    EXPECT_EQ(state.word_set, "_a-z-I");
    EXPECT_FALSE(state.word_set_stale);
    // An overlong word set is cut to kSearchWordSetMax characters and still returns 0.
    ASSERT_EQ(ParseSearchOptions(state, "W=" + std::string(100, 'q'), false, ""), 0);
    EXPECT_EQ(state.word_set, std::string(kSearchWordSetMax, 'q'));
    EXPECT_TRUE(state.word_set_stale);
}

TEST(SearchOptions, UnknownCharacterIsAnInvalidOption) {
    // A bad character fails after valid letters too, and a blank is not skipped as a comma is.
    for (const char* bad : {"Q", "I?", "CK!", " "}) {
        SearchState state;
        EXPECT_EQ(ParseSearchOptions(state, bad, true, ""), kErrInvalidOption) << bad;
    }
}

}  // namespace

}  // namespace engine
