// The semaphore file: exclusive creation with its owner recorded, waiting for a held one,
// breaking one whose owner is gone, and exclusion between two processes.
#include "ext/nxvcs/versions/semaphore_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "pausing_file_layer.h"
#include "server_tree_fixture.h"

namespace nxvcs {
namespace {

using Semaphore = ServerTreeTest;

std::string HostName() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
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
    SemaphoreIdentity made;
    ASSERT_EQ(AcquireSemaphore(path, &made), 0);  // makes the folders on the way
    EXPECT_EQ(TempDir::Read(path), std::to_string(getpid()) + " " + HostName() + "\n");
    EXPECT_EQ(AcquireSemaphore(path), kVcSemaphoreTimeout);
    ReleaseSemaphore(path, made);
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
        SemaphoreIdentity made;
        const int status = AcquireSemaphore(path, &made);
        (void)!write(ready[1], "x", 1);
        usleep(300000);
        ReleaseSemaphore(path, made);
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

TEST_F(Semaphore, OneThatNamesNoOwnerOrAGoneOneIsBrokenAtOnce) {
    const std::string path = root_ + "nxsemaph/a.c";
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
        {"no owner, just made", "", 0, true},
        {"no owner, an hour old", "", 3600, true},
        {"half a line, just made", std::to_string(getppid()), 0, true},
        {"garbage, just made", "x y z", 0, true},
    };
    for (const Case& c : cases) {
        dir_.Write("server/nxsemaph/a.c", c.owner);
        if (c.age_seconds > 0) {
            struct utimbuf times {};
            times.actime = times.modtime = time(nullptr) - c.age_seconds;
            utime(path.c_str(), &times);
        }
        editor_->commands.clear();
        // One try, no pause: a stale one costs no wait.
        SemaphoreIdentity made;
        EXPECT_EQ(TakeSemaphore(path, SemaphoreWait{1, 0}, &made), c.broken ? 0 : kVcSemaphoreTimeout) << c.what;
        if (c.broken) {
            EXPECT_EQ(TempDir::Read(path), std::to_string(getpid()) + " " + HostName() + "\n") << c.what;
        } else {
            EXPECT_EQ(TempDir::Read(path), c.owner) << c.what;
        }
        ReleaseSemaphore(path, made);
    }
    // An owner killed before it deleted its draft: the draft goes with the semaphore.
    const std::string dead = std::to_string(DeadProcess());
    dir_.Write("server/nxsemaph/a.c", dead + " " + HostName() + "\n");
    dir_.Write("server/nxsemaph/.a.c.owner-" + HostName() + "-" + dead, dead + " " + HostName() + "\n");
    SemaphoreIdentity made;
    EXPECT_EQ(TakeSemaphore(path, SemaphoreWait{1, 0}, &made), 0);
    ReleaseSemaphore(path, made);
    // No draft or moved-aside file stays.
    EXPECT_EQ(FolderNames(root_ + "nxsemaph"), std::vector<std::string>());
}

// Two processes take turns many times: each turn adds one to a counter file by reading and
// rewriting it, so a turn taken while the other process held the semaphore loses a count; and
// every time the waiting process finds the semaphore there, it must name its live owner whole.
TEST_F(Semaphore, TwoProcessesNeverHoldItAtOnceAndNeverSeeItWithoutItsOwner) {
    const std::string path = root_ + "nxsemaph/a.c";
    const std::string counter = dir_.File("counter");
    dir_.Write("counter", "0");
    constexpr int kTurns = 300;
    const auto take_turns = [&](int turns) {
        int bad = 0;
        for (int turn = 0; turn < turns; ++turn) {
            std::string seen;
            if (ReadWholeFileBytes(path, &seen) == 0 && (seen.empty() || seen.back() != '\n')) ++bad;
            SemaphoreHold hold;
            if (hold.Take(path, SemaphoreWait{100000, 1}) != 0) return bad + 1000;
            const int count = std::stoi(TempDir::Read(counter));
            dir_.Write("counter", std::to_string(count + 1));
        }
        return bad;
    };
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) _exit(take_turns(kTurns) == 0 ? 0 : 1);
    EXPECT_EQ(take_turns(kTurns), 0);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(TempDir::Read(counter), std::to_string(2 * kTurns));
    EXPECT_EQ(FolderNames(root_ + "nxsemaph"), std::vector<std::string>());
}

// A breaker is stopped right after it read a stale semaphore; meanwhile a quicker editor breaks
// it and takes the semaphore. The slow breaker must leave the live one alone.
TEST_F(Semaphore, ASlowBreakerLeavesTheSemaphoreALiveEditorMadeMeanwhile) {
    const std::string path = root_ + "nxsemaph/a.c";
    const std::string mine = std::to_string(getpid()) + " " + HostName() + "\n";
    mkdir((root_ + "nxsemaph").c_str(), 0777);
    for (const std::string& stale : {std::to_string(DeadProcess()) + " " + HostName() + "\n", std::string()}) {
        dir_.Write("server/nxsemaph/a.c", stale);
        PauseChannel pause;
        const pid_t breaker = fork();
        ASSERT_GE(breaker, 0);
        if (breaker == 0) {
            PausingFileLayer layer("nxsemaph/a.c", &pause);
            _exit(BreakStaleSemaphore(path) ? 1 : 0);
        }
        ASSERT_TRUE(pause.WaitPaused());
        SemaphoreHold hold;
        ASSERT_EQ(hold.Take(path, SemaphoreWait{1, 0}), 0);
        pause.Resume();
        int status = 0;
        ASSERT_EQ(waitpid(breaker, &status, 0), breaker);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the slow breaker broke nothing";
        EXPECT_EQ(TempDir::Read(path), mine);
        EXPECT_EQ(AcquireSemaphore(path), kVcSemaphoreTimeout);
        hold.Release();
        EXPECT_EQ(FolderNames(root_ + "nxsemaph"), std::vector<std::string>()) << "no claim or draft stays";
    }
}

// A holder whose semaphore was taken from it (an editor that could not see its process judged
// it gone, and took the name) releases only its own: the other editor's semaphore stays.
TEST_F(Semaphore, AReleaseLeavesASemaphoreThatTookItsNameSince) {
    const std::string path = root_ + "nxsemaph/a.c";
    const std::string other = std::to_string(getppid()) + " " + HostName() + "\n";
    SemaphoreHold hold;
    ASSERT_EQ(hold.Take(path), 0);
    ASSERT_EQ(unlink(path.c_str()), 0);
    dir_.Write("server/nxsemaph/a.c", other);
    hold.Release();
    EXPECT_EQ(TempDir::Read(path), other);
}

// A taker killed between writing its draft and linking it left the draft, naming nobody's
// semaphore: the next taker deletes it, and leaves the draft of a live taker.
TEST_F(Semaphore, TheNextTakerDeletesTheDraftsOfGoneTakers) {
    const std::string path = root_ + "nxsemaph/a.c";
    const std::string dead = std::to_string(DeadProcess());
    const std::string live = std::to_string(getppid());
    mkdir((root_ + "nxsemaph").c_str(), 0777);
    dir_.Write("server/nxsemaph/.a.c.owner-" + HostName() + "-" + dead, dead + " " + HostName() + "\n");
    dir_.Write("server/nxsemaph/.a.c.owner-" + HostName() + "-" + live, live + " " + HostName() + "\n");
    SemaphoreHold hold;
    ASSERT_EQ(hold.Take(path), 0);
    hold.Release();
    EXPECT_EQ(FolderNames(root_ + "nxsemaph"), std::vector<std::string>{".a.c.owner-" + HostName() + "-" + live});
}

TEST_F(Semaphore, AHoldReleasesAtTheEndOfItsScope) {
    const std::string path = root_ + "nxsemaph/b.c";
    {
        SemaphoreHold hold;
        ASSERT_EQ(hold.Take(path), 0);
        EXPECT_EQ(AcquireSemaphore(path), kVcSemaphoreTimeout);  // held
    }
    EXPECT_EQ(AcquireSemaphore(path), 0);
}

}  // namespace
}  // namespace nxvcs
