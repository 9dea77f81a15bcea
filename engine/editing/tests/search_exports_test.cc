/*
 * Runs the exported search calls on a loaded buffer and reads the match back through getters that
 * take no search handle. They report on the one shared search state, so the fixture resets it
 * before and after each test.
 */
#include "engine/editing/search/search_exports.h"

#include "common/error_codes.h"
#include "engine/editing/search/search_state.h"
#include "engine/editing/testing/buffer_search_command_testing.h"
#include "text_view_fixture.h"

namespace engine {

namespace {

class SearchExports : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        TheSearchState() = SearchState{};
    }
    void TearDown() override {
        ReleaseSearchMemory();
        TheSearchState() = SearchState{};
        TextViewTest::TearDown();
    }
};

TEST_F(SearchExports, GroupsAreNumberedAsTheReplacementNumbersThem) {
    Load("say key=value now\n");
    ASSERT_EQ(NXSEARCH(0, "([a-z]+)=([a-z]+)", -1, "U", nullptr, 0, nullptr), 0);
    // "say " is four bytes, so key starts at 4, the equals sign is at 7 and value starts at 8.
    EXPECT_EQ(NXMATCHSTART(-1), 4);
    EXPECT_EQ(NXMATCHLENGTH(-1), 9);
    EXPECT_EQ(NXMATCHSTART(1), 4);  // the first group
    EXPECT_EQ(NXMATCHLENGTH(1), 3);
    EXPECT_EQ(NXMATCHSTART(2), 8);
    EXPECT_EQ(NXMATCHLENGTH(2), 5);
    EXPECT_EQ(NXMATCHLENGTH(0), 0);  // the tenth took no part
    EXPECT_EQ(NXMATCHCURSORLENGTH(), 0);
    ASSERT_EQ(NXREPEATSEARCH(0, ">", 1), 0);
    EXPECT_EQ(NXMATCHCURSORLENGTH(), 9);
}

TEST_F(SearchExports, SearchWithAReplacementReplacesAllAndCounts) {
    Load("a-b-c\n");
    int32_t count = 0;
    ASSERT_EQ(NXSEARCH(0, "-", 1, nullptr, "+", -1, &count), 0);
    EXPECT_EQ(count, 2);
    // A search that finds nothing still writes the count, so the 2 from before becomes 0.
    EXPECT_EQ(NXSEARCH(0, "q", -1, "", "+", -1, &count), kErrStringNotFound);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(NXSEARCH(12345, "q", -1, "", nullptr, 0, nullptr), kErrInvalidObjectHandle);
    GoLine(1);
    // The text is now a+b+c: this finds the plus at 1, and the replace call changes it and moves
    // on to the one at 3.
    ASSERT_EQ(NXSEARCH(0, "+", -1, "", nullptr, 0, nullptr), 0);
    ASSERT_EQ(NXSEARCHREPLACE(0, "=", -1, 1), 0);
    EXPECT_EQ(NXMATCHSTART(-1), 3);
}

}  // namespace

}  // namespace engine
