// Replacement files: what a process killed half way through a replacement leaves beside the
// target goes with the next replacement of that target, and nothing of a live process does.
#include "ext/nxvcs/versions/server_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "common/tests/temp_dir.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplacementFiles, NewFilesOfGoneProcessesGoWithTheNextReplacement) {
    TempDir dir("nxvcs.");
    const std::string target = dir.Write("list.nrv", "old\n");
    // A process killed between the start of its replacement and the rename.
    const pid_t child = fork();
    if (child == 0) {
        ReplacementFile file;
        if (file.Begin(target) == 0 && file.Write("half") == 0) _exit(0);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(NamesIn(dir.path()).size(), 2u) << "the killed process's new file";
    // Names without a host, as older editors made them: one of the gone process, an hour old;
    // one of it, just made; one of this live process, an hour old.
    const std::string gone = std::to_string(child), live = std::to_string(getpid());
    const std::time_t hour_ago = std::time(nullptr) - 3700;
    const utimbuf old_times{hour_ago, hour_ago};
    for (const std::string& name : {".list.nrv.new-" + gone + "-0", ".list.nrv.new-" + live + "-0"}) {
        ASSERT_EQ(utime(dir.Write(name, "x").c_str(), &old_times), 0);
    }
    dir.Write(".list.nrv.new-" + gone + "-1", "x");

    ASSERT_EQ(ReplaceFileContent(target, "new\n", true), 0);
    EXPECT_EQ(TempDir::Read(target), "new\n");
    std::vector<std::string> kept = {".list.nrv.new-" + gone + "-1", ".list.nrv.new-" + live + "-0", "list.nrv"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(NamesIn(dir.path()), kept);
}

}  // namespace
}  // namespace nxvcs
