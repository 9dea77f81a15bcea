// Running commands: argument vectors, the shell only where it is needed, exit codes, the
// modal wait and its break-off.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "common/error_codes.h"
#include "desktop/frontend/processes/command_run.h"
#include "frontend_fixture.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/input_testing.h"

namespace desktop {

namespace {

// Runs real programs through RunCommandInSession and checks what comes back: the result code,
// whether the start failed, and what became of input that was pending during the wait. The fixture
// gives each test a scratch directory and removes it afterwards. Text wraps a string for the
// command functions, and Run passes two such strings on with the other options off.
LstrWork Text(std::string_view s) {
    LstrWork w;
    w.assign(s);
    return w;
}

class CommandRun : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        std::string pattern = ::testing::TempDir() + "nx_run_XXXXXX";
        // mkdtemp replaces the X's in pattern itself, so dir_ can take the name only after this
        // call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(command.c_str()), 0);
        FrontendTest::TearDown();
    }
    // The result can be an exit code or an error code; start_failed tells them apart, 0 for a
    // program that started and 1 for one that did not.
    int Run(std::string_view program, std::string_view arguments, int* start_failed,
            bool keep_redirection = false) {
        LstrWork p = Text(program);
        LstrWork a = Text(arguments);
        return RunCommandInSession(p.get(), a.get(), start_failed, false, false, nullptr, nullptr,
                                   false, keep_redirection);
    }
    bool Exists(const std::string& name) { return access((dir_ + "/" + name).c_str(), F_OK) == 0; }
    std::string dir_;
};

TEST_F(CommandRun, AQuotedFileNameNeverRunsACommand) {
    const std::string name = dir_ + "/a;touch " + dir_ + "/pwned";
    std::ofstream(name) << "x";
    // A shell still expands $( ) inside double quotes, so the second name would create pwned if it
    // reached the shell unescaped.
    for (std::string quoted : {"\"" + name + "\"", "\"" + dir_ + "/$(touch " + dir_ + "/pwned)\""}) {
        int failed = -1;
        Run("cat", quoted + " > /dev/null", &failed);  // the redirection brings the shell in
        EXPECT_EQ(failed, 0);
        Run("cat", quoted, &failed);
        EXPECT_EQ(failed, 0);
        EXPECT_FALSE(Exists("pwned")) << quoted;
    }
}

TEST_F(CommandRun, ExitCodesOfProgramsAndSignals) {
    int failed = -1;
    EXPECT_EQ(Run("sh", "-c \"exit 3\"", &failed), 3);
    EXPECT_EQ(failed, 0);
    // sh expands $$ to its own process id; death by signal 9 is reported as 128 + 9 = 137.
    EXPECT_EQ(Run("sh", "-c \"kill -9 $$\"", &failed), 128 + 9);
    EXPECT_EQ(Run("sh", "-c \"exit 4\" > /dev/null", &failed), 4);  // through the shell
    EXPECT_EQ(Run(dir_ + "/missing", "", &failed), kErrFileNotFound);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Run("no-such-program-here", "", &failed), kErrFileNotFound);
    EXPECT_EQ(failed, 1);
}

TEST_F(CommandRun, RedirectionKeptIsAPlainArgument) {
    int failed = -1;
    // The argument after the -c text becomes $0, so test compares x> with x> and exits with 0.
    EXPECT_EQ(Run("sh", "-c \"test x$0 = 'x>'\" \">\"", &failed, true), 0);
    EXPECT_EQ(failed, 0);
    CommandVector v;
    LstrWork p = Text("echo");
    LstrWork a = Text("a > b");
    ASSERT_EQ(BuildCommandVector(p.get(), a.get(), false, true, &v), 0);
    EXPECT_FALSE(v.through_shell);
    EXPECT_EQ(v.argv.size(), 4u);
    // v is used again, so this build must replace the four separate arguments with the shell's.
    ASSERT_EQ(BuildCommandVector(p.get(), a.get(), false, false, &v), 0);
    EXPECT_TRUE(v.through_shell);
    EXPECT_EQ(v.argv[2], "echo a > b");
}

TEST_F(CommandRun, HoldingCtrlAltShiftBreaksTheWaitOff) {
    // No release is injected, so all three keys are still down when the wait begins.
    for (uint16_t key : {winsys::VK_CTRL, winsys::VK_ALT, winsys::VK_SHIFT}) {
        winsys::KeyEvent down;
        down.virtualKey = key;
        ASSERT_TRUE(winsys::InjectKey(down));
    }
    int failed = -1;
    EXPECT_EQ(Run("sleep", "10", &failed), kWaitBrokenOff);
    EXPECT_EQ(failed, 0);
}

TEST_F(CommandRun, KeysAndClicksAreSwallowedWhileWaiting) {
    ASSERT_TRUE(winsys::InjectChar('x'));
    const int32_t alarms = winsys::AlarmCount();
    ASSERT_TRUE(winsys::InjectButton(1, true, {5, 5}));
    int failed = -1;
    EXPECT_EQ(Run("true", "", &failed), 0);
    // Neither input is left to be delivered after the wait, and the two together sound one alarm.
    EXPECT_EQ(winsys::QueuedMessageCount(), 0u);
    EXPECT_EQ(winsys::AlarmCount(), alarms + 1);
}

}  // namespace

}  // namespace desktop
