// A check-in killed at any instant: a forked editor is ended right before each of its file
// changes in turn (create, write, copy, sync, close, rename, delete, ...), and the next
// check-out then finds archive, server copy and lock file as before the check-in or as after
// it: every version rebuilds, the version line matches the archive, the lock is where it was
// or where the check-in put it, and no new or staged file is left in the tree. A label set
// right after the kill, and the records of the other writers, stay through the next repair.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "ext/nxvcs/versions/archive_administration.h"
#include "ext/nxvcs/versions/check_in_intent.h"
#include "ext/nxvcs/versions/check_in_out.h"
#include "ext/nxvcs/versions/delta_archive_format.h"
#include "ext/nxvcs/versions/history_listings.h"
#include "ext/nxvcs/versions/lock_file.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "ext/nxvcs/versions/version_archive.h"
#include "platform/os/os_save_files.h"
#include "platform/os/testing/os_save_files_testing.h"
#include "platform/os/tests/faulting_file_layer.h"
#include "server_tree_fixture.h"

using namespace ::platform;

namespace nxvcs {
namespace {

constexpr int kKilledExit = 71;
constexpr int kCheckInFailedExit = 72;

// Ends the process, as a kill would, right before its nth call that changes a file.
class KillingFileLayer final : public SaveFileLayer {
  public:
    explicit KillingFileLayer(int64_t kill_at) : real_(SaveFiles()), kill_at_(kill_at) {
        InstallSaveFileLayer(this);
    }
    int CreateNew(const char* path) override { return Step(), real_.CreateNew(path); }
    int OpenRead(const char* path) override { return real_.OpenRead(path); }
    int OpenOverwrite(const char* path) override { return Step(), real_.OpenOverwrite(path); }
    int64_t Read(int fd, void* buffer, int64_t count) override { return real_.Read(fd, buffer, count); }
    int64_t Write(int fd, const void* bytes, int64_t count) override {
        return Step(), real_.Write(fd, bytes, count);
    }
    int64_t CopyFrom(int out_fd, int in_fd, int64_t in_offset, int64_t count) override {
        return Step(), real_.CopyFrom(out_fd, in_fd, in_offset, count);
    }
    int Truncate(int fd, int64_t size) override { return Step(), real_.Truncate(fd, size); }
    int Sync(int fd) override { return Step(), 0; }
    int Close(int fd) override { return Step(), real_.Close(fd); }
    int Rename(const char* from, const char* to) override { return Step(), real_.Rename(from, to); }
    int RenameNoReplace(const char* from, const char* to) override {
        return Step(), real_.RenameNoReplace(from, to);
    }
    int Link(const char* existing, const char* name) override { return Step(), real_.Link(existing, name); }
    int Unlink(const char* path) override { return Step(), real_.Unlink(path); }
    int MakeDirectory(const char* path) override { return Step(), real_.MakeDirectory(path); }
    int SyncDirectory(const char*) override { return Step(), 0; }
    int SetMode(int fd, uint32_t mode) override { return Step(), real_.SetMode(fd, mode); }
    int SetOwner(int fd, uint32_t uid, uint32_t gid) override { return Step(), real_.SetOwner(fd, uid, gid); }
    int SetModificationTime(int fd, int64_t ns) override { return Step(), real_.SetModificationTime(fd, ns); }
    int64_t FreeBytes(const char* path) override { return real_.FreeBytes(path); }

  private:
    void Step() {
        if (++calls_ == kill_at_) _exit(kKilledExit);
    }
    SaveFileLayer& real_;
    int64_t kill_at_;
    int64_t calls_ = 0;
};

class InterruptedCheckIn : public ServerTreeTest {
  protected:
    void SetUp() override {
        ServerTreeTest::SetUp();
        editor_->environment["KESTOUSERDIR"] = work_;
        editor_->environment["TEMP"] = dir_.File("tmp");
        mkdir(dir_.File("tmp").c_str(), 0777);
        mkdir((work_ + "p").c_str(), 0777);
        editor_->command_result = 6;  // Yes
    }
    FaultingFileLayer no_syncs_;  // fails nothing; skips the device waits of syncs
    // Runs the check-in in a child killed before its `kill_at`th file change. True when the
    // kill came; false when the check-in ran to its end.
    bool CheckInKilledAt(const std::string& file, const std::string& comment, int flags, int64_t kill_at) {
        const pid_t child = fork();
        if (child == 0) {
            KillingFileLayer layer(kill_at);
            const int status = CheckIn(file, comment, flags, "");
            _exit(status == 0 ? 0 : kCheckInFailedExit);
        }
        int wait_status = 0;
        EXPECT_EQ(waitpid(child, &wait_status, 0), child);
        EXPECT_TRUE(WIFEXITED(wait_status));
        EXPECT_NE(WEXITSTATUS(wait_status), kCheckInFailedExit) << "kill at " << kill_at;
        return WEXITSTATUS(wait_status) == kKilledExit;
    }
    int ArchiveVersions(const std::string& copy) {
        int eol = 0;
        DeltaPositionTable table;
        if (ReadArchiveTable(GetDeltaFileName(copy), &eol, &table) != 0) return 0;
        return table.versions();
    }
    int Counter(const std::string& copy) {
        std::string text;
        int version = 0;
        GetCurrentVersionNumber(copy, &text, &version);
        return version;
    }
    int Status(const std::string& copy) {
        std::string locker;
        int count = 0;
        return GetFileLockStatus(copy, 0, &locker, &count);
    }
    // Files a check-in makes on its way that must not outlive it. (A semaphore left by the
    // killed editor is broken by the next one that wants it.)
    std::vector<std::string> LeftOvers(const std::string& top) {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".new-") != std::string::npos || name.ends_with("-new") ||
                name.ends_with(".checkin")) {
                left.push_back(entry.path().string());
            }
        }
        return left;
    }
    // Interrupts a check-in at its 1st, 2nd, ... file change (`check_in` says whether the
    // interruption came) and checks what the next check-out finds each time.
    using InterruptedAt = std::function<bool(const std::string& file, const std::string& comment,
                                             int flags, int64_t at)>;
    void InterruptEveryStep(const InterruptedAt& check_in);
};

void InterruptedCheckIn::InterruptEveryStep(const InterruptedAt& check_in) {
    const std::string file = work_ + "p/a.c";
    const std::string copy = root_ + "p/a.c";
    int edits = 0;
    const auto edit = [&](int k) {  // a text that differs from every one before it
        chmod(file.c_str(), 0644);
        std::string text = "// $Revision: $\n";
        for (int line = 0; line < 6; ++line) text += "line " + std::to_string((line * 7 + k) % 9) + "\n";
        dir_.Write("work/p/a.c", text + "edit " + std::to_string(++edits) + "\n");
    };
    edit(0);
    ASSERT_EQ(CheckIn(file, "first", kCheckInNoQuestions, ""), 0);
    // versions[v]: version v as rebuilt once it was older than the newest (keywords collapsed).
    std::vector<std::string> versions = {""};
    struct Case {
        int flags;
        int after;  // the lock state once the check-in is through
    } cases[] = {{0, kVcNotLocked}, {kCheckInKeepLocked, kVcLockedByMe}};
    int interruptions = 0;
    for (const Case& c : cases) {
        for (int64_t at = 1;; ++at) {
            SCOPED_TRACE("flags " + std::to_string(c.flags) + ", interrupted at " + std::to_string(at));
            if (Status(copy) != kVcLockedByMe) {
                ASSERT_EQ(CheckOut(file, "", 0, 0, "", "", ""), 0);
            }
            const int before = ArchiveVersions(copy);
            const std::string old_copy = TempDir::Read(copy);
            edit(at + before);
            const bool interrupted = check_in(file, "comment " + std::to_string(at), c.flags, at);
            interruptions += interrupted;
            // The next open repairs what the interruption left.
            ASSERT_EQ(CheckOut(file, "", kCheckOutNoLock, 0, "", dir_.File("out"), ""), 0);
            const int now = ArchiveVersions(copy);
            ASSERT_TRUE(now == before || now == before + 1) << now;
            EXPECT_EQ(Counter(copy), now);
            EXPECT_EQ(LeftOvers(root_), std::vector<std::string>());
            if (now == before) {
                EXPECT_EQ(TempDir::Read(copy), old_copy);
                EXPECT_EQ(Status(copy), kVcLockedByMe);
            } else {
                EXPECT_NE(TempDir::Read(copy).find("$Revision: " + std::to_string(now) + " $"), std::string::npos);
                EXPECT_EQ(Status(copy), c.after);
                const std::string archive = TempDir::Read(GetDeltaFileName(copy));
                const size_t header = archive.find("\n.V " + std::to_string(now) + ",");
                ASSERT_NE(header, std::string::npos);
                const std::string comment = ".N comment " + std::to_string(at) + "\n";
                EXPECT_EQ(archive.substr(archive.find('\n', header + 1) + 1, comment.size()), comment);
            }
            for (int v = 1; v <= now; ++v) {
                std::string bytes;
                int built = 0;
                ASSERT_EQ(RebuildVersion(copy, v, &bytes, &built), 0) << "version " << v;
                if (v == now) {
                    EXPECT_EQ(bytes, TempDir::Read(copy));
                } else if (static_cast<size_t>(v) < versions.size()) {
                    EXPECT_EQ(bytes, versions[static_cast<size_t>(v)]) << "version " << v;
                } else {
                    versions.push_back(bytes);
                }
            }
            if (!interrupted) break;
        }
    }
    EXPECT_GT(interruptions, 40) << "every file change of a check-in is a place to be interrupted";
    // A last check-in goes through, and every file of the work tree and the server tree is
    // where it belongs.
    if (Status(copy) != kVcLockedByMe) {
        ASSERT_EQ(CheckOut(file, "", 0, 0, "", "", ""), 0);
    }
    edit(100);
    ASSERT_EQ(CheckIn(file, "last", 0, ""), 0);
    EXPECT_EQ(Counter(copy), ArchiveVersions(copy));
    EXPECT_EQ(LeftOvers(dir_.path()), std::vector<std::string>());
}

TEST_F(InterruptedCheckIn, AKilledCheckInLeavesTheArchiveAsBeforeOrAsAfterIt) {
    InterruptEveryStep([&](const std::string& file, const std::string& comment, int flags, int64_t at) {
        return CheckInKilledAt(file, comment, flags, at);
    });
}

TEST_F(InterruptedCheckIn, ACheckInWhoseFileChangeFailsLeavesTheArchiveAsBeforeOrAsAfterIt) {
    InterruptEveryStep([&](const std::string& file, const std::string& comment, int flags, int64_t at) {
        FaultingFileLayer layer;
        layer.FailAt(at, EIO);
        const int status = CheckIn(file, comment, flags, "");
        EXPECT_TRUE(status == 0 || layer.fired) << status;
        return layer.fired;
    });
}

// A check-in killed at each of its file changes in turn, then a label of the archive: the
// label finishes (or undoes) the check-in before it adds its record, so the next check-in
// keeps the label, naming the version that was newest when it was set.
TEST_F(InterruptedCheckIn, ALabelSetAfterAKilledCheckInIsKept) {
    const std::string file = work_ + "p/a.c";
    const std::string copy = root_ + "p/a.c";
    int edits = 0;
    const auto edit = [&] {
        chmod(file.c_str(), 0644);
        dir_.Write("work/p/a.c", "one\ntwo\nedit " + std::to_string(++edits) + "\n");
    };
    edit();
    ASSERT_EQ(CheckIn(file, "first", kCheckInNoQuestions | kCheckInKeepLocked, ""), 0);
    int past_commit = 0;
    for (int64_t kill_at = 1;; ++kill_at) {
        SCOPED_TRACE("kill at " + std::to_string(kill_at));
        const int before = ArchiveVersions(copy);
        edit();
        const bool killed = CheckInKilledAt(file, "killed", kCheckInKeepLocked, kill_at);
        const std::string label = "K" + std::to_string(kill_at);
        ASSERT_EQ(LabelArchive(copy, label, "after the kill", false), 0);
        const int labelled = ArchiveVersions(copy);
        ASSERT_TRUE(labelled == before + 1 || (killed && labelled == before)) << labelled;
        past_commit += killed && labelled == before + 1;
        edit();
        ASSERT_EQ(CheckIn(file, "next", kCheckInKeepLocked, ""), 0);
        EXPECT_EQ(ArchiveVersions(copy), labelled + 1);
        int version = 0;
        ASSERT_EQ(FindLabelVersion(copy, label, &version), 0);
        EXPECT_EQ(version, labelled);
        EXPECT_EQ(LeftOvers(root_), std::vector<std::string>());
        if (!killed) break;
    }
    EXPECT_GT(past_commit, 3) << "kills between the commit and the end of the check-in";
}

// Each writer of an archive other than a check-in, right after a check-in killed past its
// commit: the writer finishes the check-in first, so its records stay once the next editor
// that opens the archive has repaired what is left (nothing, then).
TEST_F(InterruptedCheckIn, EveryWriterAfterACheckInKilledPastItsCommitKeepsItsRecords) {
    struct Case {
        const char* name;
        std::function<int(const std::string& copy)> write;
        std::vector<std::string> records;  // each on a line of its own in the archive
    };
    const Case cases[] = {
        {"label", [](const std::string& copy) { return LabelArchive(copy, "Beta", "for testers", false); },
         {",Beta", ".N for testers"}},
        {"delete and recover",
         [](const std::string& copy) {
             const int status = DeleteArchive(copy, "gone");
             return status != 0 ? status : RecoverArchive(copy, "back");
         },
         {".N gone", ".N back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name).substr(0, 5) + ".c";
        const std::string file = work_ + "p/" + name;
        const std::string copy = root_ + "p/" + name;
        dir_.Write("work/p/" + name, "one\n");
        ASSERT_EQ(CheckIn(file, "first", kCheckInNoQuestions | kCheckInKeepLocked, ""), 0);
        // The first kill that leaves the check-in committed but unfinished.
        for (int64_t kill_at = 1; !FileExistsAt(CheckInIntentPath(copy)); ++kill_at) {
            chmod(file.c_str(), 0644);
            dir_.Write("work/p/" + name, "one\nedit " + std::to_string(kill_at) + "\n");
            ASSERT_TRUE(CheckInKilledAt(file, "killed", kCheckInKeepLocked, kill_at));
        }
        ASSERT_EQ(c.write(copy), 0);
        ASSERT_EQ(CheckOut(file, "", kCheckOutNoLock, 0, "", dir_.File("out"), ""), 0);
        EXPECT_EQ(ArchiveVersions(copy), 2);
        EXPECT_EQ(Counter(copy), 2);
        const std::string archive = TempDir::Read(GetDeltaFileName(copy));
        for (const std::string& record : c.records) {
            EXPECT_NE(archive.find(record + "\n"), std::string::npos) << record;
        }
        EXPECT_EQ(LeftOvers(root_), std::vector<std::string>());
    }
}

TEST_F(InterruptedCheckIn, AKilledFirstCheckInMakesTheArchiveWholeOrNotAtAll) {
    int kills = 0;
    for (int64_t kill_at = 1;; ++kill_at) {
        SCOPED_TRACE("kill at " + std::to_string(kill_at));
        const std::string name = "n" + std::to_string(kill_at) + ".c";
        const std::string file = work_ + "p/" + name;
        const std::string copy = root_ + "p/" + name;
        dir_.Write("work/p/" + name, "// $Revision: $\none\ntwo\n");
        const bool killed = CheckInKilledAt(file, "new", kCheckInNoQuestions, kill_at);
        kills += killed;
        const int out = CheckOut(file, "", kCheckOutNoLock, 0, "", dir_.File("out"), "");
        EXPECT_EQ(LeftOvers(root_), std::vector<std::string>());
        if (out == kVcFileNotFound) {
            EXPECT_EQ(ArchiveVersions(copy), 0);
            EXPECT_EQ(Counter(copy), 0) << "no lock-file entry";
        } else {
            ASSERT_EQ(out, 0);
            EXPECT_EQ(ArchiveVersions(copy), 1);
            EXPECT_EQ(Counter(copy), 1);
            EXPECT_EQ(TempDir::Read(copy), "// $Revision: 1 $\none\ntwo\n");
        }
        if (!killed) break;
    }
    EXPECT_GT(kills, 10);
}

}  // namespace
}  // namespace nxvcs
