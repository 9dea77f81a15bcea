// The search built-ins that keep state beside the search itself: saving and restoring the
// search into variables, the default ignore-case letter and the scroll style.
#include "engine/editing/testing/buffer_search_command_testing.h"
#include "engine/macro/builtins/editing/search_builtins.h"

#include "common/error_codes.h"
#include "engine/editing/search/search_exports.h"
#include "engine/editing/search/search_save.h"
#include "engine/editing/search/search_state.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

// The search state is global, so it is reset on both sides of a test; otherwise a pattern or flags
// from one test would steer the next.
class SearchBuiltins : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        TheSearchState() = SearchState{};
    }
    void TearDown() override {
        // Memory is released while the state is still as the test left it, and only then is the
        // state overwritten.
        ReleaseSearchMemory();
        TheSearchState() = SearchState{};
        ViewBuiltins::TearDown();
    }
    std::string Bytes(int32_t cell) { return std::string(CellString(&vm, cell)->view()); }
};

TEST_F(SearchBuiltins, SaveIntoVariablesAndRestoreFromThem) {
    Load("find me, find me\n");
    // The line has 16 characters, so the cursor stands at its end and a backward search has both
    // matches before it.
    GoLine(1, 0, 16);
    ASSERT_EQ(NewBufferSearch(window_, "FIND", "-I"), 0);
    int32_t cells[4];
    // References are pushed instead of values, because the built-in writes its results into these
    // variables.
    for (int32_t& cell : cells) {
        cell = AllocCell(&vm);
        ASSERT_EQ(PushReference(&vm, cell), 0);
    }
    ASSERT_EQ(BuiltinSaveSearch(&vm, 4), 0);
    // The search was for "FIND"; with case ignored, the pattern is kept in lower case.
    EXPECT_EQ(Bytes(cells[0]), "find");
    EXPECT_EQ(Cell(&vm, cells[1]).payload, int32_t(kSearchIgnoreCase | kSearchBackwardSaved));
    EXPECT_EQ(Bytes(cells[3]).size(), size_t(kSearchStateStringLength));
    const int64_t offset = TheSearchState().match_offset;

    // With the state wiped, whatever the checks below find can only have come from the four values
    // pushed.
    TheSearchState() = SearchState{};
    Push(Bytes(cells[0]));
    ASSERT_EQ(PushInt(&vm, Cell(&vm, cells[1]).payload), 0);
    Push("");
    Push(Bytes(cells[3]));
    ASSERT_EQ(BuiltinRestoreSearch(&vm, 4), 0);
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(TheSearchState().direction, -1);
    EXPECT_EQ(TheSearchState().match_offset, offset);
    // A state string that is too short halts the macro.
    Push("x");
    ASSERT_EQ(PushInt(&vm, 0), 0);
    Push("");
    Push("short");
    EXPECT_EQ(BuiltinRestoreSearch(&vm, 4), kErrInvalidArgument);
    // The refused call had "x" as its pattern, yet "find" is still there: the state string is
    // checked before anything is replaced.
    EXPECT_EQ(TheSearchState().pattern, "find");
}

TEST_F(SearchBuiltins, IgnoreCaseLetterAndScrollStyle) {
    struct Case {
        int (*builtin)(ValueMemory*, int32_t);
        const char* argument;  // null: none given
        const char* pushed;    // null: an error
        int32_t error;
    };
    // The order of the rows matters, since settings carry over: "c 3" sets the margin that
    // "Scroll" then shows as 3. Numbers outside 0 to 32767 are clamped, so -4 gives 0 and 99999
    // gives 32767.
    const Case cases[] = {
        {BuiltinSearchCase, nullptr, "I", 0},  // the default flags ignore case
        {BuiltinSearchCase, "e", "E", 0},
        {BuiltinSearchCase, "", "E", 0},
        {BuiltinSearchCase, " Ignore", "I", 0},
        {BuiltinSearchCase, "x", nullptr, kErrExpectingIgnoreOrExact},
        {BuiltinScrollStyle, nullptr, "S 0", 0},
        {BuiltinScrollStyle, "c 3", "C 3", 0},
        {BuiltinScrollStyle, "Scroll", "S 3", 0},  // no number: the margin stays
        {BuiltinScrollStyle, "S -4", "S 0", 0},
        {BuiltinScrollStyle, "S 99999", "S 32767", 0},
        {BuiltinScrollStyle, "X 1", nullptr, kErrInvalidOption},
        {BuiltinScrollStyle, "C 1x", nullptr, kErrInvalidOption},
    };
    for (const Case& c : cases) {
        reports.clear();
        if (c.argument) Push(c.argument);
        const int rc = c.builtin(&vm, c.argument ? 1 : 0);
        // An error row pops nothing. It must have an argument, because the failure messages here
        // print it without a null check.
        if (c.pushed == nullptr) {
            EXPECT_EQ(rc, c.error) << c.argument;
            EXPECT_EQ(reports, std::vector<int32_t>{c.error}) << c.argument;
            continue;
        }
        ASSERT_EQ(rc, 0) << (c.argument ? c.argument : "none");
        EXPECT_EQ(Pop(), c.pushed) << (c.argument ? c.argument : "none");
    }
}

}  // namespace

}  // namespace engine
