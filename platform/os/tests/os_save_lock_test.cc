// The save lock between processes: held, it keeps another process from taking it; it goes with
// its process however that process ends (a kill -9 included); a file replaced by a rename while
// locked is another file, whose lock is free; and it conflicts with nothing of the sharing
// rules of os_file.h.
#include "platform/os/os_save_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>

#include "common/tests/temp_dir.h"
#include "platform/os/os_file.h"

namespace platform {
using namespace ::common;

namespace {

// A child that takes the save lock of `path`, says so through a pipe and waits to be killed.
pid_t ChildHoldingLock(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        const int fd = OsTakeSaveLock(path.c_str(), 0);
        (void)!write(ready[1], fd >= 0 ? "y" : "n", 1);
        for (;;) pause();
    }
    close(ready[1]);
    char answer = 0;
    const bool held = read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
    if (!held) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

void KillAndWait(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

TEST(SaveLock, AHeldLockKeepsOthersOutUntilItsProcessIsKilled) {
    TempDir dir;
    const std::string path = dir.Write("file.txt", "text\n");
    // A buffer's share locks are no hindrance: the save lock has a byte of its own.
    const int reader = OsOpenFile(
        path.c_str(), {OsAccess::kRead, OsDisposition::kOpenExisting, OsShare::kDenyWrite});
    ASSERT_GE(reader, 0);
    const pid_t holder = ChildHoldingLock(path);
    ASSERT_GT(holder, 0);
    EXPECT_EQ(OsTakeSaveLock(path.c_str(), 0), -EBUSY);
    EXPECT_EQ(OsTakeSaveLock(path.c_str(), 60), -EBUSY) << "a short wait runs out too";
    KillAndWait(holder);
    const int fd = OsTakeSaveLock(path.c_str(), 0);
    EXPECT_GE(fd, 0) << "a killed holder leaves nothing held";
    // Held here, it is held against a second description of this process as well.
    EXPECT_EQ(OsTakeSaveLock(path.c_str(), 0), -EBUSY);
    OsClose(fd);
    const int again = OsTakeSaveLock(path.c_str(), 0);
    EXPECT_GE(again, 0) << "closing lets it go";
    OsClose(again);
    OsClose(reader);
}

// A wait for a held lock waits between its tries, for as long as it was given: a lock let go
// while another process waits is taken by it. (Tries without a pause between them would use up
// the wait at once and give up, long before the holder lets go.)
TEST(SaveLock, AWaitLastsUntilTheHolderLetsGo) {
    TempDir dir;
    const std::string path = dir.Write("file.txt", "text\n");
    const pid_t holder = ChildHoldingLock(path);
    ASSERT_GT(holder, 0);
    std::future<int> waiting =
        std::async(std::launch::async, [&] { return OsTakeSaveLock(path.c_str(), 60000); });
    // The waiter must still be waiting after a while; then the holder goes.
    const bool gave_up = waiting.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    KillAndWait(holder);
    const int fd = waiting.get();
    EXPECT_FALSE(gave_up) << "the wait ended while the lock was held: " << fd;
    EXPECT_GE(fd, 0) << "the lock let go was taken";
    if (fd >= 0) close(fd);
}

TEST(SaveLock, AFileReplacedWhileLockedIsAnotherFile) {
    TempDir dir;
    const std::string path = dir.Write("file.txt", "old\n");
    const pid_t holder = ChildHoldingLock(path);
    ASSERT_GT(holder, 0);
    const std::string fresh = dir.Write("fresh.txt", "new\n");
    ASSERT_EQ(rename(fresh.c_str(), path.c_str()), 0);
    const int fd = OsTakeSaveLock(path.c_str(), 0);
    EXPECT_GE(fd, 0) << "the name leads to a file nobody locked";
    if (fd >= 0) OsClose(fd);
    KillAndWait(holder);
    EXPECT_EQ(OsTakeSaveLock(dir.File("missing.txt").c_str(), 0), -ENOENT);
    EXPECT_EQ(OsTakeSaveLock(dir.path().c_str(), 0), -EISDIR);
}

}  // namespace

}  // namespace platform
