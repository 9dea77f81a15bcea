/*
 * Checks the question asked during a large search: one box per search, with the answer kept for
 * later calls until ResetLargeSearchQuestion. A yes lets the search go on unless a break is
 * requested; a no or a break cancels, and later calls keep returning that cancel without asking.
 */
#include "engine/macro/builtins/values/large_search_question.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/testing/scripted_macro_host.h"
#include "value_fixture.h"

namespace engine {

namespace {

class LargeSearchQuestionTest : public ValuesTest {
  protected:
    void TearDown() override {
        // The answer outlives the fixture, so a leftover one would keep the next test's box from
        // appearing.
        ResetLargeSearchQuestion();
        ValuesTest::TearDown();
    }
    ScriptedMacroHost host;
    Interpreter in{&host, &vm, nullptr};
};

TEST_F(LargeSearchQuestionTest, AYesIsAskedOnceAndABreakStillCancels) {
    host.yes = true;
    EXPECT_EQ(LargeSearchQuestion(&in), 0);
    EXPECT_EQ(LargeSearchQuestion(&in), 0);
    ASSERT_EQ(host.boxes.size(), 1u) << "asked once per search";
    EXPECT_NE(host.boxes[0].text.find("Continue?"), std::string::npos);
    in.RequestBreak();
    EXPECT_EQ(LargeSearchQuestion(&in), kErrCommandCancelled);
    EXPECT_EQ(LargeSearchQuestion(&in), kErrCommandCancelled) << "for the rest of the search";
    EXPECT_EQ(host.boxes.size(), 1u);

    ResetLargeSearchQuestion();
    EXPECT_EQ(LargeSearchQuestion(&in), 0);
    EXPECT_EQ(host.boxes.size(), 2u) << "the next search asks again";
}

TEST_F(LargeSearchQuestionTest, ANoCancelsTheRestOfTheSearch) {
    host.yes = false;
    EXPECT_EQ(LargeSearchQuestion(&in), kErrCommandCancelled);
    // The host would now say yes, but the kept no is used and no second box appears.
    host.yes = true;
    EXPECT_EQ(LargeSearchQuestion(&in), kErrCommandCancelled);
    EXPECT_EQ(host.boxes.size(), 1u);
}

}  // namespace

}  // namespace engine
