// Temporary files of editors that are gone are removed at start; the files of a running editor,
// a file kept on purpose (its claim released) and a name that now holds another file stay.
#include "platform/os/os_temp_claim.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/tests/temp_dir.h"
#include "platform/os/os_private_file.h"
#include "platform/os/tests/scoped_tmpdir.h"
#include "platform/os/testing/os_temp_claim_testing.h"

namespace platform {
using namespace ::common;

namespace {

class TempClaims : public ::testing::Test {
  protected:
    TempDir dir;
    ScopedTmpDir tmpdir{dir.path()};
    std::string per_user;

    void SetUp() override { ASSERT_EQ(OsPrivateTempDirectory(&per_user), 0); }
    std::string MakeFile(const std::string& name) { return dir.Write(name, "new text"); }
    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    // A child process that claims `path` and then either leaves at once without releasing the
    // claim (killed) or waits until its pipe closes. Its pid.
    static pid_t ClaimInChild(const std::string& path, bool stay, int* pipe_end) {
        int fds[2];
        if (pipe(fds) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[1]);
            const int fd = open(path.c_str(), O_RDWR);
            OsTempFileClaim claim;
            claim.Claim(fd, path);
            if (stay) {
                char c;
                while (read(fds[0], &c, 1) > 0) {
                }
            }
            _exit(0);  // no destructor runs: as if killed
        }
        close(fds[0]);
        *pipe_end = fds[1];
        return pid;
    }
};

TEST_F(TempClaims, OnlyTheFilesOfGoneProcessesAreRemoved) {
    const std::string dead = MakeFile("$nrvsv.0");
    const std::string alive = MakeFile("$nrvsv.1");
    const std::string replaced = MakeFile("$nrvsv.2");
    int dead_pipe = -1, alive_pipe = -1, replaced_pipe = -1;
    const pid_t dead_pid = ClaimInChild(dead, false, &dead_pipe);
    const pid_t alive_pid = ClaimInChild(alive, true, &alive_pipe);
    const pid_t replaced_pid = ClaimInChild(replaced, false, &replaced_pipe);
    ASSERT_GT(dead_pid, 0);
    ASSERT_GT(alive_pid, 0);
    ASSERT_GT(replaced_pid, 0);
    waitpid(dead_pid, nullptr, 0);
    waitpid(replaced_pid, nullptr, 0);
    // The name now holds another file (made while the claimed one still existed, so it cannot
    // have the same inode): not the one that was claimed.
    ASSERT_EQ(rename(MakeFile("other").c_str(), replaced.c_str()), 0);

    // A file kept on purpose: its claim was released while the process ran.
    const std::string kept = MakeFile("$nrvsv.3");
    {
        OsTempFileClaim claim;
        const int fd = open(kept.c_str(), O_RDWR);
        claim.Claim(fd, kept);
        EXPECT_TRUE(ClaimHeld(claim));
        close(fd);
    }

    EXPECT_EQ(RemoveTempFilesOfGoneProcesses(per_user), 1);
    EXPECT_FALSE(Exists(dead));
    EXPECT_TRUE(Exists(alive)) << "its editor still runs";
    EXPECT_TRUE(Exists(replaced));
    EXPECT_TRUE(Exists(kept));

    close(alive_pipe);
    waitpid(alive_pid, nullptr, 0);
    EXPECT_EQ(RemoveTempFilesOfGoneProcesses(per_user), 1);
    EXPECT_FALSE(Exists(alive));
    EXPECT_EQ(RemoveTempFilesOfGoneProcesses(per_user), 0) << "every claim is gone with its file";
    close(dead_pipe);
    close(replaced_pipe);
}

}  // namespace

}  // namespace platform
