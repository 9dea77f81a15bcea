// The semaphore file: exclusive creation with its owner recorded, waiting for a held one, and
// breaking one whose owner is gone.
#include "ext/nxvcs/semaphore_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>

#include "ext/nxvcs/vc_codes.h"
#include "server_tree_fixture.h"

namespace nxvcs {
namespace {

using Semaphore = ServerTreeTest;

std::string HostName() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

// The id of a process that has ended (and was reaped).
pid_t DeadProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST_F(Semaphore, TheFirstCreatorHoldsItAndRecordsItself) {
    const std::string path = root_ + "p/nxsemaph/a.c";
    ASSERT_EQ(AcquireSemaphore(path), 0);  // makes the folders on the way
    EXPECT_EQ(TempDir::Read(path), std::to_string(getpid()) + " " + HostName() + "\n");
    EXPECT_EQ(AcquireSemaphore(path), kVcSemaphoreTimeout);
    ReleaseSemaphore(path);
    EXPECT_EQ(TempDir::Read(path), "<missing>");
    EXPECT_EQ(AcquireSemaphore(path), 0);
}

TEST_F(Semaphore, AHeldSemaphoreMakesTheNextCallerWaitAndThenFail) {
    const std::string path = root_ + "nxsemaph/a.c";
    ASSERT_EQ(AcquireSemaphore(path), 0);  // held by this live process
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TakeSemaphore(path, SemaphoreWait{6, 40}), kVcSemaphoreTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(editor_->commands,
              std::vector<std::string>{"cmd_message_box \"Timed out trying to open semaphore file \\\"" + path + "\\\"\""});
    EXPECT_EQ(TempDir::Read(path), std::to_string(getpid()) + " " + HostName() + "\n") << "never broken";
}

TEST_F(Semaphore, AWaiterGetsItWhenTheHolderLetsGo) {
    const std::string path = root_ + "nxsemaph/a.c";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int status = AcquireSemaphore(path);
        (void)!write(ready[1], "x", 1);
        usleep(300000);
        ReleaseSemaphore(path);
        _exit(status == 0 ? 0 : 1);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(AcquireSemaphore(path), kVcSemaphoreTimeout);
    EXPECT_EQ(TakeSemaphore(path, SemaphoreWait{51, 50}), 0);
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(Semaphore, OneLeftByAProcessThatIsGoneIsBroken) {
    const std::string path = root_ + "nxsemaph/a.c";
    dir_.Write("server/nxsemaph/.keep", "");
    mkdir((root_ + "nxsemaph").c_str(), 0777);
    struct Case {
        const char* what;
        std::string owner;
        int age_seconds;
        bool broken;
    };
    const Case cases[] = {
        {"dead process here", std::to_string(DeadProcess()) + " " + HostName() + "\n", 0, true},
        {"live process here", std::to_string(getppid()) + " " + HostName() + "\n", 0, false},
        {"dead id on another machine", std::to_string(DeadProcess()) + " elsewhere.example\n", 3600, false},
        {"no owner, just made", "", 0, false},
        {"no owner, an hour old", "", 3600, true},
        {"garbage, an hour old", "x y z", 3600, true},
    };
    for (const Case& c : cases) {
        dir_.Write("server/nxsemaph/a.c", c.owner);
        if (c.age_seconds > 0) {
            struct utimbuf times {};
            times.actime = times.modtime = time(nullptr) - c.age_seconds;
            utime(path.c_str(), &times);
        }
        editor_->commands.clear();
        EXPECT_EQ(TakeSemaphore(path, SemaphoreWait{2, 1}), c.broken ? 0 : kVcSemaphoreTimeout) << c.what;
        if (c.broken) {
            EXPECT_EQ(TempDir::Read(path), std::to_string(getpid()) + " " + HostName() + "\n") << c.what;
        }
        ReleaseSemaphore(path);
    }
}

TEST_F(Semaphore, AHoldReleasesAtTheEndOfItsScope) {
    const std::string path = root_ + "nxsemaph/b.c";
    {
        SemaphoreHold hold;
        ASSERT_EQ(hold.Take(path), 0);
        EXPECT_TRUE(hold.held());
        EXPECT_EQ(AcquireSemaphore(path), kVcSemaphoreTimeout);
    }
    EXPECT_EQ(AcquireSemaphore(path), 0);
}

}  // namespace
}  // namespace nxvcs
