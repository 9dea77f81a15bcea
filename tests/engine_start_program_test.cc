// What the engine's start sets up in the running program (started on the headless window system
// from a start module, as nx starts it): from then on the display may scroll windows instead of
// repainting their rows, unless the command line says "-s2", and the shut-down takes that back;
// the default options name the application after the product title, option 28 starts at 0 and
// option 6 becomes the largest tab column.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/display/screen/text_geometry.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/testing/default_options_testing.h"
#include "engine/storage/tab_stops.h"
#include "tests/program_launch.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr char kStartListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_short 0
    return
endproc
)";

class EngineStart : public ProgramTest {
  protected:
    // The program started from the start module, with `options` before its name.
    void LaunchWith(std::vector<std::string> options) {
        start_file = WriteStartModule(dir, kStartListing);
        ASSERT_FALSE(start_file.empty());
        std::vector<std::string> words = {dir.File("nx"), "-q", "+new"};
        words.insert(words.end(), options.begin(), options.end());
        words.insert(words.end(), {"-x", start_file});
        LaunchWords(std::move(words));
    }
    void TearDown() override {
        ProgramTest::TearDown();
        // The options live as long as the process: the next test starts from the defaults.
        ResetDefaultOptions();
        SetMaxTabColumn(saved_tab_column_);
    }

    const int32_t saved_tab_column_ = NXQMAXTABCOL();
};

TEST_F(EngineStart, TheDisplayScrollsWindowsOnceStartedUntilTheShutDown) {
    ASSERT_NO_FATAL_FAILURE(LaunchWith({}));
    EXPECT_TRUE(WindowScrollingEnabled()) << "the started editor repaints rows instead of scrolling";
    ShutDownProgram(session);
    shut_down = true;
    EXPECT_FALSE(WindowScrollingEnabled()) << "a next start in this process would begin scrolling";
}

TEST_F(EngineStart, WithS2TheDisplayNeverScrolls) {
    ASSERT_NO_FATAL_FAILURE(LaunchWith({"-s2"}));
    EXPECT_FALSE(WindowScrollingEnabled());
}

TEST_F(EngineStart, TheDefaultOptionsTakeTheProductTitleAndTheLargestTabColumn) {
    // What a state file (or an earlier run) may have left in the options.
    ASSERT_EQ(NXSETDEFAULTOPTION(28, 55), 0);
    ASSERT_EQ(NXSETDEFAULTOPTION(6, 700), 0);
    ASSERT_EQ(SetDefaultOptionText(1002, "elsewhere"), 0);
    ASSERT_NE(NXQMAXTABCOL(), 700);
    ASSERT_NO_FATAL_FAILURE(LaunchWith({}));
    char name[64] = "";
    int32_t length = 0;
    GetDefaultOptionText(1002, name, int32_t(sizeof name), &length);
    EXPECT_STREQ(name, "Norvex");
    EXPECT_EQ(length, 7);
    EXPECT_EQ(NXQDEFAULTOPTION(28), 1) << "option 28 reads 1 while it is 0";
    EXPECT_EQ(NXQMAXTABCOL(), 700);
}

}  // namespace
