// Child processes: exit codes, the descriptors a child gets, abandoned children reaped, and
// waits on pipes.
#include "platform/os/os_child.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace platform {

namespace {

pid_t StartShell(const char* script, int fd3 = -1) {
    static char sh[] = "/bin/sh";
    static char dash_c[] = "-c";
    std::string copy(script);
    char* argv[] = {sh, dash_c, copy.data(), nullptr};
    OsChildStart start;
    start.program = "/bin/sh";
    start.argv = argv;
    start.fds[3] = fd3;
    start.mapped = fd3 >= 0 ? 4 : 3;
    return OsStartChild(start);
}

int ExitCode(pid_t pid) {
    int code = -1;
    EXPECT_EQ(OsWaitChild(pid, -1, &code), 1);
    return code;
}

TEST(OsChild, ExitCodesAndSignals) {
    EXPECT_EQ(ExitCode(StartShell("exit 3")), 3);
    EXPECT_EQ(ExitCode(StartShell("kill -TERM $$")), 128 + SIGTERM);
    const pid_t slow = StartShell("sleep 5");
    int code = 0;
    EXPECT_EQ(OsWaitChild(slow, 0, &code), 0);
    kill(slow, SIGKILL);
    EXPECT_EQ(ExitCode(slow), 128 + SIGKILL);
    char missing[] = "/no/such/program";
    char* argv[] = {missing, nullptr};
    OsChildStart start;
    start.program = missing;
    start.argv = argv;
    EXPECT_LT(OsStartChild(start), 0);
}

TEST(OsChild, TheChildGetsExactlyTheMappedDescriptors) {
    int fds[2];
    ASSERT_EQ(OsCreatePipe(fds), 0);
    // Descriptor 3 is the pipe; the pipe's own numbers are close-on-exec and gone in the child.
    const std::string script = "echo mapped >&3 && ! (: >&" + std::to_string(fds[1]) + ") 2>/dev/null";
    const pid_t pid = StartShell(script.c_str(), fds[1]);
    ASSERT_GT(pid, 0);
    close(fds[1]);
    char buffer[32] = {};
    ASSERT_EQ(OsWaitReadable(fds[0], 5000), 1);
    EXPECT_EQ(read(fds[0], buffer, sizeof buffer - 1), 7);
    EXPECT_STREQ(buffer, "mapped\n");
    EXPECT_EQ(ExitCode(pid), 0);
    close(fds[0]);
}

TEST(OsChild, AnAbandonedChildIsReapedWhenItEnds) {
    const pid_t pid = StartShell("sleep 0.2");
    ASSERT_GT(pid, 0);
    OsAbandonChild(pid);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gone = kill(pid, 0) != 0;  // a zombie still answers; a reaped child does not
    }
    EXPECT_TRUE(gone);
}

TEST(OsChild, AWriteToAClosedPipeGivesAnError) {
    int fds[2];
    ASSERT_EQ(OsCreatePipe(fds), 0);
    close(fds[0]);
    EXPECT_EQ(OsWriteNoSigPipe(fds[1], "x", 1), -EPIPE);
    close(fds[1]);
}

TEST(OsChild, AFullPipeIsWritableOnceTheReaderMakesRoomOrGoes) {
    int fds[2];
    ASSERT_EQ(OsCreatePipe(fds), 0);
    ASSERT_EQ(OsSetNonBlocking(fds[1], true), 0);
    EXPECT_EQ(OsWaitWritable(fds[1], 0), 1);
    const std::string chunk(4096, 'x');
    int64_t put = 0;
    while ((put = OsWriteNoSigPipe(fds[1], chunk.data(), int64_t(chunk.size()))) > 0) {
    }
    ASSERT_EQ(put, -EAGAIN);
    EXPECT_EQ(OsWaitWritable(fds[1], 0), 0);
    // A pipe reports room only once a whole atomic write fits again.
    std::string drained(2 * chunk.size(), '\0');
    ASSERT_EQ(read(fds[0], drained.data(), drained.size()), ssize_t(drained.size()));
    EXPECT_EQ(OsWaitWritable(fds[1], 5000), 1);
    while (OsWriteNoSigPipe(fds[1], chunk.data(), int64_t(chunk.size())) > 0) {
    }
    // A reader that went away also ends the wait: the next write reports the broken pipe.
    close(fds[0]);
    EXPECT_EQ(OsWaitWritable(fds[1], 5000), 1);
    EXPECT_EQ(OsWriteNoSigPipe(fds[1], "x", 1), -EPIPE);
    close(fds[1]);
}

}  // namespace

}  // namespace platform
