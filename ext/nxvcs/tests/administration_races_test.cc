// Two editors on the same part of the server tree at once: a folder deleted and recovered from
// two processes, a check-in into a deleted folder while it is purged. Whatever the order, every
// call that reported success left its record: in the folder's history, in the archive, or in
// the purge history. A pause hook stops one process at the instant a second editor's change
// would get lost.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "ext/nxvcs/versions/archive_administration.h"
#include "ext/nxvcs/versions/check_in_out.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "pausing_file_layer.h"
#include "platform/os/tests/faulting_file_layer.h"
#include "server_tree_fixture.h"

using namespace ::platform;

namespace nxvcs {
namespace {

// The lines of `text` that begin with `prefix`.
int CountLines(const std::string& text, const std::string& prefix) {
    int count = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, prefix.size(), prefix) == 0) ++count;
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return count;
}

// Waits for a forked child; its exit code, or -1 when it did not exit.
int ExitCodeOf(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class AdministrationRaces : public ServerTreeTest {
  protected:
    void SetUp() override {
        ServerTreeTest::SetUp();
        editor_->environment["KESTOUSERDIR"] = work_;
        editor_->command_result = 6;  // Yes
        mkdir((root_ + "p").c_str(), 0777);
        mkdir((work_ + "p").c_str(), 0777);
        folder_ = root_ + "p/sub/";
        ASSERT_EQ(CreateServerFolder(folder_, "made"), 0);
    }
    std::string History() { return TempDir::Read(folder_ + "nxdhist.nrv"); }

    FaultingFileLayer no_syncs_;  // fails nothing; skips the device waits of syncs
    std::string folder_;
};

TEST_F(AdministrationRaces, TwoProcessesDeletingAndRecoveringAFolderKeepEveryRecord) {
    constexpr int kTurns = 120;
    // Each process deletes and recovers in turn; it counts the calls that reported success.
    const auto take_turns = [&] {
        std::pair<int, int> done{0, 0};
        for (int turn = 0; turn < kTurns; ++turn) {
            done.first += DeleteArchive(root_ + "p/sub", "") == 0;
            done.second += RecoverArchive(folder_, "") == 0;
        }
        return done;
    };
    int counts[2];
    ASSERT_EQ(pipe(counts), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const std::pair<int, int> done = take_turns();
        const int both[2] = {done.first, done.second};
        _exit(write(counts[1], both, sizeof both) == sizeof both ? 0 : 1);
    }
    const std::pair<int, int> mine = take_turns();
    int theirs[2] = {0, 0};
    ASSERT_EQ(read(counts[0], theirs, sizeof theirs), static_cast<ssize_t>(sizeof theirs));
    EXPECT_EQ(ExitCodeOf(other), 0);
    close(counts[0]);
    close(counts[1]);
    const std::string history = History();
    EXPECT_EQ(CountLines(history, ".D "), mine.first + theirs[0]);
    EXPECT_EQ(CountLines(history, ".R "), mine.second + theirs[1]);
    EXPECT_GT(mine.first + theirs[0], 0);
}

// The deletion is stopped after it copied the folder's history for its record, before the
// copy replaces the history: a recovery now must wait for it, or its record would be lost.
TEST_F(AdministrationRaces, ARecoveryWhileTheDeletionWritesItsRecordKeepsBothRecords) {
    PauseChannel pause;
    const pid_t deleter = fork();
    ASSERT_GE(deleter, 0);
    if (deleter == 0) {
        PausingFileLayer layer("sub/nxdhist.nrv", &pause);
        _exit(DeleteArchive(root_ + "p/sub", "gone") == 0 ? 0 : 1);
    }
    ASSERT_TRUE(pause.WaitPaused());
    const int recovered = RecoverArchive(folder_, "back");
    pause.Resume();
    EXPECT_EQ(ExitCodeOf(deleter), 0);
    const std::string history = History();
    EXPECT_EQ(CountLines(history, ".D "), 1) << history;
    EXPECT_EQ(CountLines(history, ".R "), recovered == 0 ? 1 : 0) << history;
    EXPECT_NE(recovered, 0) << "the deletion held the folder's semaphore";
}

// The purge is stopped after it read the archive for the purge history, before it deletes the
// archive: a check-in now must wait for it, or its version would be in neither.
TEST_F(AdministrationRaces, ACheckInDuringThePurgeOfItsFolderIsInTheArchiveOrThePurgeHistory) {
    mkdir((work_ + "p/sub").c_str(), 0777);
    const std::string file = work_ + "p/sub/a.c";
    dir_.Write("work/p/sub/a.c", "one\n");
    ASSERT_EQ(CheckIn(file, "first", kCheckInNoQuestions, ""), 0);
    ASSERT_EQ(CheckOut(file, "", 0, 0, "", "", ""), 0);
    chmod(file.c_str(), 0644);
    dir_.Write("work/p/sub/a.c", "two\n");
    editor_->command_result = 2;  // "Yes to all" at the question about the user's own lock
    ASSERT_EQ(DeleteArchive(folder_, ""), 0);
    editor_->command_result = 6;

    PauseChannel pause;
    const pid_t purger = fork();
    ASSERT_GE(purger, 0);
    if (purger == 0) {
        PausingFileLayer layer("sub/nxdelta/a.c", &pause);
        _exit(PurgeArchives(folder_) == 0 ? 0 : 1);
    }
    ASSERT_TRUE(pause.WaitPaused());
    const int checked_in = CheckIn(file, "racing", 0, "");
    pause.Resume();
    const int purged = ExitCodeOf(purger);
    const std::string kept = TempDir::Read(root_ + "nxpurge/p/sub/a.c") + TempDir::Read(folder_ + "nxdelta/a.c");
    EXPECT_EQ(CountLines(kept, ".N first"), 1);
    EXPECT_EQ(CountLines(kept, ".N racing"), checked_in == 0 ? 1 : 0) << checked_in;
    EXPECT_EQ(purged, 0);
    EXPECT_NE(checked_in, 0) << "the purge held the archive's semaphore";
}

// The same without a pause, many times: the check-in and the purge run freely side by side.
TEST_F(AdministrationRaces, CheckInsRacingPurgesOfTheirFoldersAreNeverLost) {
    constexpr int kRounds = 24;
    int checked_in = 0, lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string name = "p/s" + std::to_string(round);
        const std::string folder = root_ + name + "/";
        const std::string file = work_ + name + "/a.c";
        ASSERT_EQ(CreateServerFolder(folder, ""), 0);
        mkdir((work_ + name).c_str(), 0777);
        dir_.Write("work/" + name + "/a.c", "one\n");
        ASSERT_EQ(CheckIn(file, "first", kCheckInNoQuestions, ""), 0);
        ASSERT_EQ(CheckOut(file, "", 0, 0, "", "", ""), 0);
        chmod(file.c_str(), 0644);
        dir_.Write("work/" + name + "/a.c", "two\n");
        editor_->command_result = 2;  // "Yes to all" at the question about the user's own lock
        ASSERT_EQ(DeleteArchive(folder, ""), 0);
        editor_->command_result = 6;

        const pid_t purger = fork();
        ASSERT_GE(purger, 0);
        if (purger == 0) _exit(PurgeArchives(folder) == 0 ? 0 : 1);
        const int status = CheckIn(file, "racing", 0, "");
        ASSERT_GE(ExitCodeOf(purger), 0);
        if (status != 0) continue;
        ++checked_in;
        const std::string kept = TempDir::Read(root_ + "nxpurge/" + name + "/a.c") + TempDir::Read(folder + "nxdelta/a.c");
        lost += CountLines(kept, ".N racing") != 1;
    }
    EXPECT_EQ(lost, 0) << "of " << checked_in << " check-ins that reported success";
}

}  // namespace
}  // namespace nxvcs
