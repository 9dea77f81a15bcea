// The safe replacement of a file: a free temporary name beside the target (a taken name is left
// alone, whoever took it), and a target that holds the old contents or the new ones, whole,
// whichever step fails or whenever the process is killed.
#include "platform/os/os_file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "platform/os/tests/faulting_file_layer.h"
#include "platform/os/tests/scoped_tmpdir.h"

namespace platform {
using namespace ::common;

namespace {

constexpr char kOld[] = "old contents\n";
constexpr char kNew[] = "the new contents, longer than the old\n";

class FileReplace : public ::testing::Test {
  protected:
    TempDir dir;
    ScopedTmpDir tmpdir{dir.path()};  // claims go to this test's own per-user folder
    std::string work = dir.File("work");  // the folder the replaced files live in

    void SetUp() override { std::filesystem::create_directory(work); }

    std::string In(const std::string& name) const { return work + "/" + name; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(work)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static uint32_t ModeOf(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? uint32_t(st.st_mode & 07777) : 0;
    }
};

// Replaces `target` with `bytes` the way the writers do: a save's temporary file, written,
// finished like the target, renamed over it; the temporary file removed after a failure. 0 or
// -errno.
int Replace(const std::string& target, const std::string& bytes) {
    OsFileFacts like;
    OsQueryFileFacts(target.c_str(), true, &like);
    std::string temp;
    OsTempFileClaim claim;
    const int fd = OsCreateSaveTempFile(OsDirectoryOf(target), &temp, &claim);
    if (fd < 0) return fd;
    const int64_t put = SaveFiles().Write(fd, bytes.data(), int64_t(bytes.size()));
    int rc = put < 0 ? int(put) : put < int64_t(bytes.size()) ? -ENOSPC : 0;
    if (rc != 0) {
        SaveFiles().Close(fd);
    } else {
        rc = OsFinishTempFile(fd, like);
    }
    if (rc == 0) rc = OsRenameOver(temp, target);
    if (rc != 0) SaveFiles().Unlink(temp.c_str());
    return rc;
}

TEST_F(FileReplace, TheSearchTakesTheFirstFreeNameAndStopsAtAnyOtherFailure) {
    const std::string taken = "taken contents";
    dir.Write("work/t.0", taken);
    dir.Write("work/t.1", taken);
    const auto name_in = [](const std::string& folder) {
        return [folder](int32_t n) { return folder + "/t." + std::to_string(n); };
    };
    std::string path;
    int fd = OsCreateUnderFreeName(name_in(work), 5, &path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(path, In("t.2"));
    EXPECT_EQ(ModeOf(path), 0600u);  // private until it is sealed
    EXPECT_EQ(TempDir::Read(In("t.0")), taken);
    EXPECT_EQ(TempDir::Read(In("t.1")), taken);

    // Every name taken: the search ends with the name's error and names nothing.
    path = "unchanged";
    EXPECT_EQ(OsCreateUnderFreeName(name_in(work), 3, &path), -EEXIST);
    EXPECT_EQ(path, "unchanged");

    // A failure other than a taken name is not worth another try.
    int tries = 0;
    const auto counted = [&](int32_t n) {
        ++tries;
        return dir.File("missing/t." + std::to_string(n));
    };
    EXPECT_EQ(OsCreateUnderFreeName(counted, 5, &path), -ENOENT);
    EXPECT_EQ(tries, 1);

    // A symbolic link in the way is a taken name, never followed.
    std::filesystem::create_symlink(dir.File("elsewhere"), In("link.0"));
    fd = OsCreateUnderFreeName([&](int32_t n) { return In("link." + std::to_string(n)); }, 2,
                               &path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(path, In("link.1"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere")));
}

// Processes saving into one folder at the same moment each get a name of their own.
TEST_F(FileReplace, ProcessesSavingAtOnceNeverShareATemporaryName) {
    constexpr int kChildren = 4;
    constexpr int kFilesEach = 20;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            char byte;
            if (read(go[0], &byte, 1) != 0) _exit(2);  // all start when the pipe closes
            for (int i = 0; i < kFilesEach; ++i) {
                std::string temp;
                OsTempFileClaim claim;
                const int fd = OsCreateSaveTempFile(work, &temp, &claim);
                if (fd < 0) _exit(1);
                close(fd);
                claim.Release();
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<std::string> names = Names();
    EXPECT_EQ(names.size(), size_t(kChildren * kFilesEach));
    for (const std::string& name : names) EXPECT_EQ(name.rfind(kSaveTempPrefix, 0), 0u) << name;
}

TEST_F(FileReplace, AReplacementKeepsTheModeAndLeavesNoOtherFile) {
    const std::string target = dir.Write("work/target", kOld);
    chmod(target.c_str(), 0640);
    dir.Write("work/" + std::string(kSaveTempPrefix) + "0", "someone else's");
    ASSERT_EQ(Replace(target, kNew), 0);
    EXPECT_EQ(TempDir::Read(target), kNew);
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(TempDir::Read(In(std::string(kSaveTempPrefix) + "0")), "someone else's");
    EXPECT_EQ(Names(), (std::vector<std::string>{std::string(kSaveTempPrefix) + "0", "target"}));

    // A first file gets the mode of any new file.
    const uint32_t mask = OsCurrentUmask();
    ASSERT_EQ(Replace(In("first"), kNew), 0);
    EXPECT_EQ(ModeOf(In("first")), 0666u & ~mask);
}

// Each call of the replacement that changes something fails in turn: until the rename has
// happened the target holds the old contents and no temporary file is left; after it, the new.
TEST_F(FileReplace, AFailureAtEachStepLeavesTheTargetWhole) {
    const std::string target = dir.Write("work/target", kOld);
    std::set<std::string> failed_calls;
    for (int64_t n = 1;; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        dir.Write("work/target", kOld);
        FaultingFileLayer layer;
        layer.FailAt(n, EIO);
        const int rc = Replace(target, kNew);
        if (!layer.fired) {
            ASSERT_EQ(rc, 0);
            break;
        }
        const std::string call = layer.failed_call.substr(0, layer.failed_call.find(' '));
        failed_calls.insert(call);
        if (call == "syncdir" || call == "owner") {
            // Past the rename, or the owner that only a privileged user may give: the new file
            // is in place.
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(TempDir::Read(target), kNew);
        } else {
            EXPECT_EQ(rc, -EIO);
            EXPECT_EQ(TempDir::Read(target), kOld);
        }
        EXPECT_EQ(Names(), std::vector<std::string>{"target"});
    }
    EXPECT_EQ(failed_calls,
              (std::set<std::string>{"create", "write", "mode", "owner", "sync", "close",
                                     "rename", "syncdir"}));
}

// Sealing tells which step failed; a mode that is not required may fail without failing it.
TEST_F(FileReplace, SealingReportsTheStepThatFailed) {
    struct Case {
        int64_t fail_at;  // 1 mode, 2 sync, 3 close
        bool mode_required;
        int result;
        OsReplaceStep step;
        uint32_t mode;  // the file's mode afterwards
    };
    const Case cases[] = {
        {0, true, 0, OsReplaceStep::kNone, 0604},
        {1, true, -EIO, OsReplaceStep::kMode, 0600},
        {1, false, 0, OsReplaceStep::kNone, 0600},
        {2, true, -EIO, OsReplaceStep::kSync, 0604},
        {3, false, -EIO, OsReplaceStep::kClose, 0604},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("failing call " + std::to_string(c.fail_at));
        FaultingFileLayer layer;  // first, so that it knows the file by name
        std::string path;
        const int fd = OsCreateUnderFreeName([&](int32_t) { return In("sealed"); }, 1, &path);
        ASSERT_GE(fd, 0);
        layer.FailAt(c.fail_at, EIO);
        OsReplaceStep step = OsReplaceStep::kClose;
        EXPECT_EQ(OsSealNewFile(fd, {.mode = 0604, .mode_required = c.mode_required}, &step),
                  c.result);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(ModeOf(path), c.mode);
        EXPECT_EQ(layer.log.back(), "close " + path);  // closed whatever happened
        unlink(path.c_str());
    }
}

TEST_F(FileReplace, TheFolderIsSyncedOnlyWhenAsked) {
    const std::string target = dir.Write("work/target", kOld);
    for (const bool sync : {true, false}) {
        dir.Write("work/new", kNew);
        FaultingFileLayer layer;
        ASSERT_EQ(OsRenameOver(In("new"), target, sync), 0);
        std::vector<std::string> expected = {"rename " + In("new") + " " + target};
        if (sync) expected.push_back("syncdir " + work);
        EXPECT_EQ(layer.log, expected);
        EXPECT_EQ(TempDir::Read(target), kNew);
    }
    // A rename that cannot work here is told from a failing disk.
    for (int refusal : {EXDEV, EBUSY, EPERM, EACCES, EROFS}) {
        EXPECT_TRUE(OsRenameRefusedHere(-refusal));
    }
    for (int failure : {EIO, ENOSPC, ENOENT, EISDIR}) EXPECT_FALSE(OsRenameRefusedHere(-failure));
}

// A process killed just before any step of a replacement leaves the target whole: the old
// contents until the rename has been made, the new ones after.
// A name made anew never replaces a file: the rename that makes it is refused when the name is
// taken (both files stay as they were), and made when it is free.
TEST_F(FileReplace, ARenameAsANewFileNeverReplacesOne) {
    const std::string taken = dir.Write("work/taken.txt", kOld);
    const std::string mine = dir.Write("work/mine.tmp", kNew);
    EXPECT_EQ(OsRenameAsNew(mine, taken), -EEXIST);
    EXPECT_EQ(TempDir::Read(taken), kOld);
    EXPECT_EQ(TempDir::Read(mine), kNew);
    EXPECT_EQ(OsRenameAsNew(mine, In("free.txt")), 0);
    EXPECT_EQ(TempDir::Read(In("free.txt")), kNew);
    EXPECT_EQ(Names(), (std::vector<std::string>{"free.txt", "taken.txt"}));
}

TEST_F(FileReplace, AKillAtAnyStepLeavesTheOldFileOrTheNewOne) {
    const std::string target = In("target");
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed before call " + std::to_string(step));
        dir.Write("work/target", kOld);
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(report[0]);
            FaultingFileLayer layer;
            int calls = 0;
            layer.before_call = [&](const std::string& call) {
                if (++calls < step) return;
                (void)!write(report[1], call.data(), call.size());
                _exit(9);  // no destructor, no clean-up: as if killed
            };
            _exit(Replace(target, kNew) == 0 ? 0 : 1);
        }
        close(report[1]);
        std::string killed_at;
        char buffer[512];
        for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) {
            killed_at.append(buffer, size_t(n));
        }
        close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 0) {
            EXPECT_EQ(TempDir::Read(target), kNew);  // every step was made
            break;
        }
        ASSERT_EQ(WEXITSTATUS(status), 9);
        const bool renamed = killed_at == "syncdir " + work;
        EXPECT_EQ(TempDir::Read(target), renamed ? kNew : kOld) << killed_at;
        // What a killed process leaves is its temporary file, under a save's name; the
        // start of the next editor removes it through its claim.
        for (const std::string& name : Names()) {
            if (name != "target") {
                EXPECT_EQ(name.rfind(kSaveTempPrefix, 0), 0u) << name;
            }
        }
        for (const std::string& name : Names()) {
            if (name != "target") unlink(In(name).c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir.File("norvex-" + std::to_string(getuid())), ignored);
    }
}

}  // namespace

}  // namespace platform
