#include "platform/os/os_quit_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// Caught, SIGTERM and SIGHUP no longer end the process: each makes the descriptor readable and
// counts once. Released, they end it again (tried in a child, which must die of the signal).
TEST(OsQuitSignals, QuitSignalsWakeTheLoopInsteadOfEndingTheProcess) {
    const int fd = OsCatchQuitSignals();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(OsCatchQuitSignals(), fd);
    EXPECT_EQ(OsTakeQuitSignals(fd), 0);
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_EQ(raise(SIGHUP), 0);
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    EXPECT_EQ(OsTakeQuitSignals(fd), 2);
    EXPECT_EQ(poll(&p, 1, 0), 0);
    OsReleaseQuitSignals();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

}  // namespace

}  // namespace platform
