// Check-in and check-out of work files: versions, locks, keywords, labels and the merge when
// another user checked in first.
#include "ext/nxvcs/versions/check_in_out.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "ext/nxvcs/versions/history_listings.h"
#include "ext/nxvcs/versions/history_record_writer.h"
#include "ext/nxvcs/versions/keyword_expansion.h"
#include "ext/nxvcs/versions/lock_file.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "ext/nxvcs/versions/version_archive.h"
#include "platform/os/tests/faulting_file_layer.h"
#include "server_tree_fixture.h"

using namespace ::platform;

namespace nxvcs {
namespace {

// Takes a work file through check-out, edit and check-in against a server tree in a temporary
// folder, then checks the lock state, the version number and the text rebuilt for older versions.
// SetUp makes folders but no archive, so the first successful check-in of a test creates version
// 1. Later check-ins need the lock from a check-out or from kCheckInKeepLocked, or the user is
// asked. Some tests go further and count file operations, run a second process or switch users.
// The keyword tests at the end need no tree and work on plain lists of lines.
class CheckInOut : public ServerTreeTest {
  protected:
    void SetUp() override {
        ServerTreeTest::SetUp();
        editor_->environment["KESTOUSERDIR"] = work_;
        // A folder of its own for temporary files, so that the merge test can require it to be
        // empty afterwards.
        editor_->environment["TEMP"] = dir_.File("tmp");
        mkdir(dir_.File("tmp").c_str(), 0777);
        mkdir((work_ + "p").c_str(), 0777);
        file_ = work_ + "p/a.c";
        copy_ = root_ + "p/a.c";
        editor_->command_result = 6;  // Yes
    }
    // A check-in leaves the work file read-only, so the mode is changed before the text is
    // replaced. On a test's first edit there is no file yet; chmod then fails and its result is
    // ignored.
    void Edit(const std::string& text) {
        chmod(file_.c_str(), 0644);
        dir_.Write("work/p/a.c", text);
    }
    // The answer depends on the current user: the same lock reads differently after SetUser, so
    // call this as the user whose view is meant.
    int Status() {
        std::string locker;
        int count = 0;
        return GetFileLockStatus(copy_, 0, &locker, &count);
    }
    // The status is dropped. The number starts at 0, which no test expects, so a lookup that fails
    // without setting it shows up as a mismatch.
    int Version() {
        std::string text;
        int version = 0;
        GetCurrentVersionNumber(copy_, &text, &version);
        return version;
    }
    // Uses EXPECT because ASSERT returns without a value and does not compile in a function that
    // returns a string. After a failure the bytes are returned as they are, and the caller's
    // comparison reports them too.
    std::string Rebuilt(int version) {
        std::string bytes;
        int built = 0;
        EXPECT_EQ(RebuildVersion(copy_, version, &bytes, &built), 0);
        return bytes;
    }
    std::string file_, copy_;
};

TEST_F(CheckInOut, AFileGoesThroughVersionsAndLocks) {
    Edit("one\ntwo\n");
    ASSERT_EQ(CheckIn(file_, "first", kCheckInNoQuestions, ""), 0);
    EXPECT_EQ(TempDir::Read(copy_), "one\ntwo\n");
    EXPECT_EQ(Version(), 1);
    EXPECT_EQ(Status(), kVcNotLocked);
    struct stat info {};
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    // 0222 covers the write bits of owner, group and others.
    EXPECT_EQ(info.st_mode & 0222, 0u) << "a checked-in work file is read-only";

    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
    EXPECT_EQ(Status(), kVcLockedByMe);
    // The last line loses its newline on purpose: rebuilding version 2 has to give back the
    // missing newline as well as the inserted line.
    Edit("one\n2\ntwo");
    ASSERT_EQ(CheckIn(file_, "second", 0, ""), 0);
    EXPECT_EQ(Version(), 2);
    EXPECT_EQ(Status(), kVcNotLocked);
    EXPECT_EQ(Rebuilt(1), "one\ntwo\n");
    EXPECT_EQ(Rebuilt(2), "one\n2\ntwo");

    // Kept locked: the lock moves to the new version.
    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
    Edit("one\n2\ntwo\n3\n");
    ASSERT_EQ(CheckIn(file_, "third", kCheckInKeepLocked, ""), 0);
    EXPECT_EQ(Version(), 3);
    EXPECT_EQ(Status(), kVcLockedByMe);
    Edit("one\n2\ntwo");
    // No check-out is needed here, because the check-in before it kept the lock.
    ASSERT_EQ(CheckIn(file_, "fourth", 0, ""), 0);
    EXPECT_EQ(Rebuilt(3), "one\n2\ntwo\n3\n");

    // An older version into another folder, without a lock.
    ASSERT_EQ(CheckOut(file_, "", kCheckOutNoLock, 1, "", dir_.File("out"), ""), 0);
    EXPECT_EQ(TempDir::Read(dir_.File("out/a.c")), "one\ntwo\n");
    EXPECT_EQ(Status(), kVcNotLocked);

    // A version that does not exist: the error, and no lock.
    editor_->commands.clear();
    // Only four versions exist. Flags 0 would normally take the lock, so the status check below
    // proves that a failed check-out leaves none behind.
    EXPECT_EQ(CheckOut(file_, "", 0, 9, "", "", ""), kVcNoSuchVersion);
    EXPECT_EQ(Status(), kVcNotLocked);
}

// The record kinds (".V", ".N", ...) of the newest version's part of the archive: from its
// header up to the position table, whose lines are digits.
std::vector<std::string> NewestRecords(const std::string& archive, int version) {
    const std::string bytes = TempDir::Read(archive);
    // The comma ends the number, so a search for version 1 does not stop at version 10.
    const std::string header = "\n.V " + std::to_string(version) + ",";
    std::vector<std::string> records;
    // Here "at" is the newline before the line being looked at, so bytes[at + 1] is that line's
    // first character. The walk goes on while lines begin with a dot. If the header is not found,
    // find returns npos and the list stays empty.
    for (size_t at = bytes.find(header);
         at != std::string::npos && at + 1 < bytes.size() && bytes[at + 1] == '.';
         at = bytes.find('\n', at + 1)) {
        records.push_back(bytes.substr(at + 1, 2));
    }
    return records;
}

TEST_F(CheckInOut, ACheckInReplacesArchiveLockFileAndServerCopyOnceEachWithTheLockRecordInside) {
    Edit("one\n");
    ASSERT_EQ(CheckIn(file_, "first", kCheckInNoQuestions | kCheckInKeepLocked, ""), 0);
    const std::string archive = root_ + "p/nxdelta/a.c";
    const std::string lock = root_ + "p/nxlocks.nrv";
    struct Case {
        int flags;
        std::vector<std::string> records;  // of the new version
        int status;                        // the lock state afterwards
    } cases[] = {
        {kCheckInKeepLocked, {".V", ".N", ".L"}, kVcLockedByMe},
        {0, {".V", ".N", ".U"}, kVcNotLocked},
    };
    int version = 1;
    for (const Case& c : cases) {
        // Each case has to start locked, so one that follows a case that gave up the lock takes it
        // again. This happens before the file layer is set up, so its renames and syncs are not
        // counted.
        if (Status() != kVcLockedByMe) ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
        Edit("one\n" + std::to_string(version) + "\n");
        // Made anew in each round, right before the check-in, so its log holds the file operations
        // of that one call.
        FaultingFileLayer layer;
        ASSERT_EQ(CheckIn(file_, "next", c.flags, ""), 0);
        ++version;
        int archive_renames = 0, lock_renames = 0, copy_renames = 0, syncs = 0;
        // A rename is logged with its target last. Matching the end of the line, with the space
        // before the path, counts only renames onto exactly that file.
        for (const std::string& call : layer.log) {
            const bool rename = call.rfind("rename ", 0) == 0;
            archive_renames +=
                rename && call.size() > archive.size() && call.ends_with(" " + archive);
            lock_renames += rename && call.ends_with(" " + lock);
            copy_renames += rename && call.ends_with(" " + copy_);
            syncs += call.rfind("sync ", 0) == 0;
        }
        EXPECT_EQ(archive_renames, 1) << c.flags;
        EXPECT_EQ(lock_renames, 1) << c.flags;
        EXPECT_EQ(copy_renames, 1) << c.flags;
        EXPECT_EQ(syncs, 4) << c.flags
                            << ": archive, server copy, intent record and lock file, nothing twice";
        // The .L or .U record has to be among the new version's own records. Together with the
        // single archive rename this shows that it was written with the version, not in a second
        // pass.
        EXPECT_EQ(NewestRecords(archive, version), c.records) << c.flags;
        EXPECT_EQ(Version(), version);
        EXPECT_EQ(Status(), c.status);
        // The number in a text is the version before its check-in. For version 2 the predecessor
        // is the first text, "one"; for version 3 it is version 2, whose text is "one" and "1",
        // hence version - 2.
        EXPECT_EQ(Rebuilt(version - 1),
                  "one\n" + (version == 2 ? std::string() : std::to_string(version - 2) + "\n"));
    }
}

TEST_F(CheckInOut, NothingIsCheckedIntoTheServerRootItself) {
    // A file directly in the work folder corresponds to the server root, where no archive may be
    // made.
    dir_.Write("work/top.c", "x\n");
    EXPECT_EQ(CheckIn(work_ + "top.c", "", kCheckInNoQuestions, ""), 1);
    EXPECT_EQ(TempDir::Read(root_ + "top.c"), "<missing>");
    // This file would also land in the root, but its absence is what gets reported, so existence
    // is tested before the place.
    EXPECT_EQ(CheckIn(work_ + "missing.c", "", kCheckInNoQuestions, ""), kVcFileNotFound);
}

TEST_F(CheckInOut, AnUnchangedCheckInUnlocksAndReportsNoChanges) {
    Edit("same\n");
    ASSERT_EQ(CheckIn(file_, "", kCheckInNoQuestions, ""), 0);
    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
    // Cleared so that commands[0] below is the first thing the check-in itself sent.
    editor_->commands.clear();
    EXPECT_EQ(CheckIn(file_, "", 0, ""), kVcNoChanges);
    EXPECT_EQ(Status(), kVcNotLocked);
    EXPECT_EQ(Version(), 1);
    ASSERT_FALSE(editor_->commands.empty());
    EXPECT_EQ(editor_->commands[0].rfind("cmd_message_box \"No changes were made", 0), 0u);
    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
    // Asking for the lock to be dropped is a success with result 0, whereas the ordinary check-in
    // of the same unchanged text gave kVcNoChanges.
    EXPECT_EQ(CheckIn(file_, "", kCheckInUnlockAndDiscard, ""), 0);
    EXPECT_EQ(Status(), kVcNotLocked);
    // Without a lock the user is asked; No refuses.
    editor_->command_result = 7;
    Edit("changed\n");
    EXPECT_EQ(CheckIn(file_, "", 0, ""), kVcNotLocked);
    EXPECT_EQ(Version(), 1);
}

TEST_F(CheckInOut, TheRevisionKeywordCountsOnAndOlderVersionsKeepItCollapsed) {
    Edit("a\nb\n// $Revision: 1 $ end\n");
    ASSERT_EQ(CheckIn(file_, "", kCheckInNoQuestions, ""), 0);
    for (int v = 2; v <= 7; ++v) {
        ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
        // Read again in each round, because the check-in wrote the new number into the work file;
        // an edit based on an older text would undo that.
        const std::string text = TempDir::Read(file_);
        Edit(text + "line " + std::to_string(v) + "\n");
        ASSERT_EQ(CheckIn(file_, "", 0, ""), 0);
    }
    EXPECT_EQ(TempDir::Read(file_).substr(0, 24), "a\nb\n// $Revision: 7 $ en");
    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
    Edit(TempDir::Read(file_) + "last\n");
    ASSERT_EQ(CheckIn(file_, "", 0, ""), 0);
    EXPECT_EQ(Version(), 8);
    EXPECT_EQ(TempDir::Read(file_).substr(0, 24), "a\nb\n// $Revision: 8 $ en");
    EXPECT_EQ(TempDir::Read(copy_), TempDir::Read(file_));
    // A rebuilt older version has the keyword without its value, while the work file and the
    // server copy carry the current number. Keeping the value out of the stored text stops it from
    // counting as a difference between versions.
    EXPECT_EQ(Rebuilt(7).substr(0, 22), "a\nb\n// $Revision:$ end");
    // A change of the keyword's value alone is no change.
    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
    std::string text = TempDir::Read(file_);
    // The first 8 in the text is the one in the keyword, since the lines added by the loop stop at
    // 7 and come after it.
    text.replace(text.find("8"), 1, "3");
    Edit(text);
    EXPECT_EQ(CheckIn(file_, "", 0, ""), kVcNoChanges);
}

TEST_F(CheckInOut, AVersionLineLeftBehindByAnOlderEditorIsSetRightByTheNextCheckIn) {
    Edit("// $Revision: $\n1\n");
    ASSERT_EQ(CheckIn(file_, "", kCheckInNoQuestions, ""), 0);
    for (const char* text : {"2\n", "3\n"}) {
        ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
        Edit(TempDir::Read(file_) + text);
        ASSERT_EQ(CheckIn(file_, "", 0, ""), 0);
    }
    ASSERT_EQ(Version(), 3);
    // The lock file of a check-in killed before its lock-file change, by an editor that counted
    // the version line up instead of setting it.
    const std::string lock_path = root_ + "p/nxlocks.nrv";
    std::string lock = TempDir::Read(lock_path);
    // The tab, "CV:" and one digit are five characters, so the rest of the lock file keeps its
    // place. Only the number changes, from 3 back to 1.
    lock.replace(lock.find("\tCV:3"), 5, "\tCV:1");
    chmod(lock_path.c_str(), 0644);
    dir_.Write("server/p/nxlocks.nrv", lock);
    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
    Edit(TempDir::Read(file_) + "4\n");
    ASSERT_EQ(CheckIn(file_, "", 0, ""), 0);
    // Counting on from the altered line would give 2. The result has to be 4, the number after the
    // newest version in the archive, and the keyword has to agree with it.
    EXPECT_EQ(Version(), 4);
    EXPECT_EQ(TempDir::Read(file_).substr(0, 16), "// $Revision: 4 ");
}

TEST_F(CheckInOut, ALabelNamesTheVersionThatWasNewestWhenItWasLastSet) {
    Edit("v1\n");
    ASSERT_EQ(CheckIn(file_, "", kCheckInNoQuestions, ""), 0);
    ASSERT_EQ(WriteHistoryRecord(copy_, kHistoryLabel, Date(1, 1, 2026, 0, 0), "Release", 0), 0);
    for (const char* text : {"v2\n", "v3\n"}) {
        ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
        Edit(text);
        ASSERT_EQ(CheckIn(file_, "", 0, ""), 0);
        if (std::string(text) == "v2\n") {
            // The same name in other letter case and with the same date, so neither can decide
            // which label counts; only the later record can.
            ASSERT_EQ(WriteHistoryRecord(copy_, kHistoryLabel, Date(1, 1, 2026, 0, 0), "RELEASE", 0), 0);
        }
    }
    int version = 0;
    // The lookup ignores case and has to give 2: not 1, where the name was first set, and not 3,
    // the newest version.
    EXPECT_EQ(FindLabelVersion(copy_, "release", &version), 0);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(FindLabelVersion(copy_, "other", &version), kVcNoSuchVersion);
    ASSERT_EQ(CheckOut(file_, "", kCheckOutNoLock, 0, "", dir_.File("out"), "release"), 0);
    EXPECT_EQ(TempDir::Read(dir_.File("out/a.c")), "v2\n");
}

TEST_F(CheckInOut, AnEmptySemaphoreLeftByAKilledEditorHoldsNothingUp) {
    Edit("v1\n");
    ASSERT_EQ(CheckIn(file_, "", kCheckInNoQuestions | kCheckInKeepLocked, ""), 0);
    dir_.Write("server/p/nxsemaph/a.c", "");  // made, and its owner killed before writing its line
    // A missing file would read as "<missing>", so this proves that the semaphore exists and is
    // empty before the check-in meets it.
    ASSERT_EQ(TempDir::Read(root_ + "p/nxsemaph/a.c"), "");
    Edit("v2\n");
    editor_->commands.clear();
    ASSERT_EQ(CheckIn(file_, "", kCheckInKeepLocked, ""), 0);
    EXPECT_EQ(Version(), 2);
    for (const std::string& command : editor_->commands) {
        EXPECT_EQ(command.find("Timed out"), std::string::npos) << command;
    }
    // The check-in also clears the leftover away, so the next one does not meet it again.
    EXPECT_EQ(TempDir::Read(root_ + "p/nxsemaph/a.c"), "<missing>");
}

// One process checks in version after version while another labels the same archive, both at
// once: the first tells the second when a check-in starts, and the second sets a few labels
// while that check-in runs (the next check-in starts when they are set). Each replaces the
// archive whole, so without exclusion either could rename its new archive over the other's.
// Afterwards every version rebuilds to the text that was checked in with its comment, and every
// label is there with its comment, naming a version in the order the labels were set.
TEST_F(CheckInOut, CheckInsAndLabelsFromTwoProcessesKeepEveryVersionTextAndLabel) {
    constexpr int kVersions = 20;
    constexpr int kLabelsPerCheckIn = 5;
    // Version 1 is checked in before the fork, so 19 check-ins run against 5 labels each, which
    // makes 95 labels.
    constexpr int kLabels = (kVersions - 1) * kLabelsPerCheckIn;
    // Version 1 has the numbers 1, 6, 0, 5, 10, 4, 9, 3 and version 2 has each one higher, modulo
    // 11, so neighbouring versions share lines at other places. The numbers repeat after 11
    // versions; the last line keeps version 12 different from version 1.
    const auto text_of = [](int version) {
        std::string text;
        for (int line = 0; line < 8; ++line) text += "line " + std::to_string((line * 5 + version) % 11) + "\n";
        return text + "version " + std::to_string(version) + "\n";
    };
    const auto label_of = [](int k) { return "L" + std::to_string(k); };
    Edit(text_of(1));
    ASSERT_EQ(CheckIn(file_, "comment 1", kCheckInNoQuestions | kCheckInKeepLocked, ""), 0);
    // One byte in "started" announces a check-in and one byte in "labelled" says that its group of
    // labels is set, so neither process gets more than one round ahead.
    int started[2], labelled[2];
    ASSERT_EQ(pipe(started), 0);
    ASSERT_EQ(pipe(labelled), 0);
    const pid_t labeller = fork();
    ASSERT_GE(labeller, 0);
    if (labeller == 0) {
        int failed = 0;
        char byte = 0;
        for (int k = 1; k <= kLabels; ++k) {
            // Waits before labels 1, 6, 11 and so on, and answers after 5, 10, 15 and so on. Exit
            // status 2 means that a pipe failed, 1 that a label could not be set.
            if (k % kLabelsPerCheckIn == 1 && read(started[0], &byte, 1) != 1) _exit(2);
            failed += LabelArchive(copy_, label_of(k), "label comment " + std::to_string(k), false) != 0;
            if (k % kLabelsPerCheckIn == 0 && write(labelled[1], "l", 1) != 1) _exit(2);
        }
        // _exit ends the child here without running destructors or exit handlers. Returning
        // instead would let the child go on as a second test run and tear down the tree that the
        // parent still uses.
        _exit(failed == 0 ? 0 : 1);
    }
    for (int version = 2; version <= kVersions; ++version) {
        Edit(text_of(version));
        // The byte goes out before the check-in begins, so that the labels are set while it runs.
        ASSERT_EQ(write(started[1], "v", 1), 1);
        ASSERT_EQ(CheckIn(file_, "comment " + std::to_string(version), kCheckInKeepLocked, ""), 0);
        char byte = 0;
        ASSERT_EQ(read(labelled[0], &byte, 1), 1);
    }
    for (const int fd : {started[0], started[1], labelled[0], labelled[1]}) close(fd);
    int wait_status = 0;
    ASSERT_EQ(waitpid(labeller, &wait_status, 0), labeller);
    EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) << "every label was set";

    EXPECT_EQ(Version(), kVersions);
    const std::string archive = TempDir::Read(GetDeltaFileName(copy_));
    for (int version = 1; version <= kVersions; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        EXPECT_EQ(Rebuilt(version), text_of(version));
        const size_t header = archive.find("\n.V " + std::to_string(version) + ",");
        ASSERT_NE(header, std::string::npos);
        // The search starts after the newline that opens the header, so it finds the one that ends
        // it; the comment record is the next line.
        const size_t comment = archive.find('\n', header + 1) + 1;
        EXPECT_EQ(archive.substr(comment, archive.find('\n', comment) - comment),
                  ".N comment " + std::to_string(version));
    }
    int previous = 1;
    for (int k = 1; k <= kLabels; ++k) {
        SCOPED_TRACE("label " + label_of(k));
        int version = 0;
        ASSERT_EQ(FindLabelVersion(copy_, label_of(k), &version), 0);
        // Versions only grow while the labels are set in order, so a later label may name the same
        // version as the one before it or a newer one, never an older one.
        EXPECT_GE(version, previous);
        previous = version;
        // The comma before the name and the newline after it keep L1 from matching L10, and the
        // line that follows ties the comment to this label.
        EXPECT_NE(archive.find("," + label_of(k) + "\n.N label comment " + std::to_string(k) + "\n"),
                  std::string::npos);
    }
}

TEST_F(CheckInOut, ACheckInAfterAnotherUsersMergesFirstAndNoLeavesNothingBehind) {
    Edit("a\nb\nc\n");
    ASSERT_EQ(CheckIn(file_, "", kCheckInNoQuestions, ""), 0);
    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);  // bob holds version 1
    SetUser("ann");
    const std::string ann_file = dir_.File("ann/a.c");
    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", dir_.File("ann"), ""), 0);
    chmod(ann_file.c_str(), 0644);
    dir_.Write("ann/a.c", "a\nb\nc\nann\n");
    // Ann's folder is not under the work folder, so the last argument names the server folder p.
    ASSERT_EQ(CheckIn(ann_file, "", kCheckInNoQuestions, "p"), 0);
    ASSERT_EQ(Version(), 2);

    SetUser("bob");
    Edit("bob\na\nb\nc\n");
    // Bob's lock on version 1 outlives Ann's check-in, but the newest version is now 2, and that
    // is what sends his next check-in through the merge.
    EXPECT_EQ(Status(), kVcLockedOlder);
    std::vector<std::string> merges;
    // Stands in for the merge itself: the handler sees each command, passes over the others and
    // writes the result file the check-in reads afterwards. It stays set, so it also serves the
    // second check-in.
    editor_->on_command = [&](const std::string& line) {
        if (line.rfind("merge ", 0) != 0) return;
        merges.push_back(line);
        dir_.Write("tmp/a.0", "bob\na\nb\nc\nann\n");  // the merge's result in the update file
    };
    editor_->command_result = 7;  // No: do not check the merged text in
    EXPECT_EQ(CheckIn(file_, "", 0, ""), 1);
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_EQ(merges[0], "merge \"" + dir_.File("tmp/a.c") + "\" \"" + copy_ + "\" \"" + file_ + "\" \"" +
                             dir_.File("tmp/a.0") + "\"");
    // Both temporary files have to be gone after a No as well, not only after a merge that is
    // checked in.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.File("tmp")));
    EXPECT_EQ(Version(), 2);

    // Yes: the merged text becomes version 3.
    editor_->command_result = 6;
    EXPECT_EQ(CheckIn(file_, "", 0, ""), 0);
    EXPECT_EQ(Version(), 3);
    // Version 3 contains both users' added lines, so Ann's version 2 is not overwritten by Bob's
    // older text.
    EXPECT_EQ(Rebuilt(3), "bob\na\nb\nc\nann\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir_.File("tmp")));
}

TEST(Keywords, TimesUseATwelveHourClockWithNoonAfternoon) {
    // The month comes before the day in both the arguments and the text. Hour 0 is written as 12
    // with "a" and hour 12 as 12 with "p"; from 13 on, 12 is taken off.
    EXPECT_EQ(TwelveHourDate(3, 7, 2026, 0, 30), "03/07/2026 12:30a");
    EXPECT_EQ(TwelveHourDate(3, 7, 2026, 12, 5), "03/07/2026 12:05p");
    EXPECT_EQ(TwelveHourDate(3, 7, 2026, 13, 5), "03/07/2026 01:05p");
    EXPECT_EQ(TwelveHourDate(3, 7, 2026, 11, 59), "03/07/2026 11:59a");
}

TEST(Keywords, WhereKeywordsAreLookedForAndWhatTheyBecome) {
    KeywordValues values;
    values.server_path = "/s/p/a.c";
    values.work_path = "/w/p/a.c";
    // Longer than the twelve characters the $History: block has room for, so it appears there as
    // "Fifteen_lett", while $Author: below gives it in full.
    values.user = "Fifteen_letters";
    values.next_version = 4;
    values.date = SystemTime{2026, 3, 7, 13, 5, 0, 0};
    std::vector<std::string> lines(102, "x");
    lines[0] = "$Workfile: old $ tail";
    lines[1] = "$History: $";
    lines[2] = "no close $Revision: here";
    lines[100] = "$Revision: 1 $";
    std::vector<CollapsedLine> list;
    // The result is the number of lines added: $Workfile: stays one line and $History: grows from
    // one to five, which makes 4. The keywords in "lines" are collapsed in place, and the expanded
    // text goes into the list.
    EXPECT_EQ(ExpandKeywords(lines, values, &list), 4);
    EXPECT_EQ(lines[0], "$Workfile:$ tail");
    EXPECT_EQ(lines[100], "$Revision: 1 $") << "line 101 is not looked at";
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].lines, std::vector<std::string>{"$Workfile: a.c$ tail"});
    EXPECT_EQ(list[1].lines, (std::vector<std::string>{
                                 "$History: a.c$", " *", " * *****************  Version 4  *****************",
                                 " * User: Fifteen_lettDate: 03/07/2026  Time:01:05p", " * Updated in /s/p/"}));
    // Puts the expansions in place: 102 lines become 106. The history block starts at index 1, so
    // its fifth line ends up at index 5.
    ApplyCollapsedLines(lines, list);
    EXPECT_EQ(lines.size(), 106u);
    EXPECT_EQ(lines[5], " * Updated in /s/p/");

    std::vector<std::string> all = {"$AllKeywords: $", "$NoKeywords: $"};
    all.resize(150, "y");
    all[120] = "$Author: z $";
    // A copy, because ExpandKeywords changes the lines it is given and the same list is needed
    // again without $NoKeywords:.
    std::vector<std::string> stopped = all;
    std::vector<CollapsedLine> none;
    ExpandKeywords(stopped, values, &none);
    EXPECT_TRUE(none.empty()) << "nothing after $NoKeywords:";
    all[1] = "y";
    // With $AllKeywords: the limit of 100 lines no longer holds, so the keyword at index 120 is
    // found.
    ExpandKeywords(all, values, &none);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].lines[0], "$Author: Fifteen_letters $");
}

TEST(Keywords, MatchesMoveWithTheLinesExpansionsAdd) {
    // Old lines 1..4 matched to new 1..4; new line 2 is a $Log: keyword that adds two lines.
    std::vector<int32_t> match = {0, 1, 2, 3, 4, 5};
    AdjustMatchesForExpansions(match, {CollapsedLine{2, {"$Log: x $", " *", " * 4"}}});
    EXPECT_EQ(match, (std::vector<int32_t>{0, 1, 0, 5, 6, 7}));
}

}  // namespace
}  // namespace nxvcs
