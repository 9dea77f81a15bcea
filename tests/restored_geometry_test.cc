// The whole program on a headless window system: the main window comes back where the restore
// file says it was, when it was saved on a screen of the same size.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/tests/temp_dir.h"
#include "desktop/frontend/program_session.h"
#include "tests/program_launch.h"
#include "winsys/base/constants.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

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

class RestoredGeometry : public ProgramTest {
  protected:
    void SetUp() override {
        desktopWidth = 800;
        desktopHeight = 600;
        ProgramTest::SetUp();
    }
};

TEST_F(RestoredGeometry, TheMainWindowTakesTheSavedPlaceAndSize) {
    std::ofstream(dir.File("qrestore.nrv")) << "SCREEN: 800 600 40 30 500 400 0 0 N\n";
    ASSERT_NO_FATAL_FAILURE(LaunchFrom(kStartListing));
    winsys::WindowPos pos;
    ASSERT_TRUE(winsys::QueryWindowPos(session.frame, &pos));
    EXPECT_EQ(pos.x, 40);
    EXPECT_EQ(pos.cx, 500);
    EXPECT_EQ(pos.cy, 400);
    EXPECT_EQ(pos.fl & (winsys::SWP_MINIMIZE | winsys::SWP_MAXIMIZE), 0u);
}

}  // namespace
