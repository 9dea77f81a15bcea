// The editor program on a private X server, about outside programs typed on its command line:
// a program named by its full path and one found along PATH both run (here `touch`, which makes
// the file it is given in the editor's current directory), and a name that is no program leaves
// nothing behind. The screen after the runs is saved as a PNG.
#include "winsys/tests/xvfb_server.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/tests/temp_dir.h"
#include "tests/nx_xvfb_fixture.h"
#include "winsys/base/surface.h"
#include "winsys/testing/png_io.h"

using namespace ::common;
using namespace ::platform;

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
using xvfb::kPatienceMs;
// A point on the status line's command-line part: a click there opens the command line.
constexpr int kCommandLineX = 200, kCommandLineY = 461;

// The full path of a program found along this process's PATH ("" when none).
std::string ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty() || dir[0] != '/') continue;
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

class ProgramsUnderXvfb : public xvfb::NxXvfbFixture {
  protected:
    ProgramsUnderXvfb() : NxXvfbFixture(kScreenWidth, kScreenHeight, "nxprog") {}

    void Click(int x, int y) {
        XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(x_, 1, True, CurrentTime);
        XTestFakeButtonEvent(x_, 1, False, CurrentTime);
        XFlush(x_);
        Settle();
    }
    // Types the line on the editor's command line and runs it with Enter. (Characters that need
    // Shift, such as "_", are typed without it: the names here avoid them.)
    void RunCommand(const std::string& command) {
        Click(kCommandLineX, kCommandLineY);
        Type(command);
        Press(XK_Return);
        Settle();
    }
    bool Exists(const std::string& name) { return access(dir_.File(name).c_str(), F_OK) == 0; }

    const std::string png_dir_ = ::testing::TempDir();
};

TEST_F(ProgramsUnderXvfb, AProgramTypedOnTheCommandLineRunsByPathAndByName) {
    const std::string touch = ProgramOnPath("touch");
    ASSERT_FALSE(touch.empty()) << "no touch along PATH";
    std::ofstream(dir_.File("text.txt")) << "some text\n";
    StartHoldingKeys("text.txt");

    // Found along PATH by its name; the file lands in the editor's current directory.
    RunCommand("touch madebyname");
    EXPECT_TRUE(WaitFor([&] { return Exists("madebyname"); }, kPatienceMs))
        << "touch by name made no file";

    // Named by its full path.
    RunCommand(touch + " madebypath");
    EXPECT_TRUE(WaitFor([&] { return Exists("madebypath"); }, kPatienceMs))
        << "touch by path made no file";

    // A name that is no program runs nothing (and the editor goes on).
    RunCommand("no-such-program-anywhere madebynothing");
    RunCommand("touch aftertheunknown");
    EXPECT_TRUE(WaitFor([&] { return Exists("aftertheunknown"); }, kPatienceMs));
    EXPECT_FALSE(Exists("madebynothing"));

    Settle();
    EXPECT_TRUE(winsys::WritePng(png_dir_ + "nx_programs_run.png",
                                 GrabScreen(0, 0, kScreenWidth, kScreenHeight)));
    EXPECT_EQ(ReadFile(dir_.File("text.txt")), "some text\n") << "the text was left alone";
    Leave();
}

}  // namespace
