// The lock file: lock states, locking and unlocking with their history records, version
// numbers, the listing, and changes by several editors at once.
#include "ext/nxvcs/versions/lock_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ext/nxvcs/versions/lock_file_listing.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "ext/nxvcs/versions/version_control_exports.h"
#include "server_tree_fixture.h"

namespace nxvcs {
namespace {

// A string and not a char, because adding a char to a literal such as "a.c" would move a pointer
// instead of joining text.
const std::string kSep(1, kNameFieldSeparator);

// Each test starts from a folder p/ whose lock file lists a.c at version 3 and b.c at version 1,
// with an archive for a.c. The helpers act as a named user, and the tests then read the result
// back from the files.
class LockFileTest : public ServerTreeTest {
  protected:
    void SetUp() override {
        ServerTreeTest::SetUp();
        editor_->environment["KESTOUSERDIR"] = work_;
        copy_ = root_ + "p/a.c";
        // An entry is a name line with fields split by kSep, then lines starting with a tab.
        // Locking replaces the third field (x) with its time, unlocking the fourth (y), and CV
        // holds the current version. Lock lines follow the CV line.
        lock_path_ = WriteLockFile("p/", {"a.c" + kSep + "01/01/2026 10:00" + kSep + "x" + kSep + "y", "\tCV:3",
                                          "b.c" + kSep + "t" + kSep + "x" + kSep + "y", "\tCV:1"});
        // The newest version, 3, agrees with CV:3 in the lock file, and the .L record written by a
        // lock names that number.
        archive_ = MakeArchive("p/", "a.c",
                               {".V 1,01/01/2026,10:00,BOB", ".C 1 1", ".V 2,01/02/2026,10:00,BOB", ".C 1 1",
                                ".V 3,01/03/2026,10:00,ANN", ".N newest"});
    }
    // The fixed request makes the written text predictable: the user name is upper-cased, the date
    // becomes "03/04/2026 15:07", and the two-line comment becomes two .N records in the history.
    int Lock(const std::string& user, const std::string& file = "a.c", const std::string& version = "") {
        SetUser(user);
        LockRequest request;
        request.work_path = work_ + "p/" + file;
        request.user = user;
        std::transform(request.user.begin(), request.user.end(), request.user.begin(), ::toupper);
        request.date = Date(3, 4, 2026, 15, 7);
        request.version_text = version;
        request.comment = "why\nand how";
        return MyLockFile(request);
    }
    // Flags 0 asks whether the user holds a lock of their own; flags 1 is the exclusive query,
    // which goes by the first lock line. `locker` may be left out.
    int Status(const std::string& user, int flags, std::string* locker = nullptr) {
        SetUser(user);
        std::string who;
        int count = 0;
        const int status = GetFileLockStatus(copy_, flags, &who, &count);
        if (locker) *locker = who;
        return status;
    }
    std::vector<std::string> LockLines() {
        TextLines text;
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void.
        EXPECT_EQ(ReadTextLines(lock_path_, &text), 0);
        return text.lines;
    }

    std::string copy_, lock_path_, archive_;
};

TEST_F(LockFileTest, LocksOfTwoUsersAreBothKeptAndEachSeesItsOwn) {
    EXPECT_EQ(Status("bob", 0), kVcNotLocked);
    ASSERT_EQ(Lock("bob"), 0);
    ASSERT_EQ(Lock("ann"), 0);
    const std::vector<std::string> lines = LockLines();
    // Four lines from the setup plus one for each of the two locks.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "a.c" + kSep + "01/01/2026 10:00" + kSep + "03/04/2026 15:07" + kSep + "y");
    EXPECT_EQ(lines[2], "\t3\t0\tANN\t" + work_ + "p/\t03/04/2026 15:07");  // newest first
    EXPECT_EQ(lines[3], "\t3\t0\tBOB\t" + work_ + "p/\t03/04/2026 15:07");
    EXPECT_EQ(Status("bob", 0), kVcLockedByMe);
    EXPECT_EQ(Status("ann", 0), kVcLockedByMe);
    EXPECT_EQ(Status("eve", 0), kVcNotLocked);
    std::string locker;
    EXPECT_EQ(Status("bob", 1, &locker), kVcLockedByOther);  // the exclusive query: first line
    EXPECT_EQ(locker, "ANN");
    EXPECT_EQ(Status("ann", 1, &locker), kVcLockedByMe);

    for (const std::string user : {"bob", "ann", "eve"}) {
        SetUser(user);
        std::vector<std::string> listing;
        // The codes passed in come back in the text: 13 for a user with a lock on a.c, 11 for eve,
        // who sees only locks of others, and 10 for b.c, which nobody has locked.
        EXPECT_EQ(MakeLockFileListing(root_ + "p", "*", LockListingCodes{1, 10, 11, 12, 13, 7}, &listing), 1);
        ASSERT_EQ(listing.size(), 2u);
        EXPECT_EQ(listing[0], " 7      " + std::string(user == "eve" ? "11" : "13") + "   :" + lines[0]);
        EXPECT_EQ(listing[1].substr(0, 14), " 7      10   :");
    }
}

TEST_F(LockFileTest, ALockOnAnOlderVersionIsReportedAfterAnotherCheckIn) {
    ASSERT_EQ(Lock("bob"), 0);
    // This raises CV from 3 to 4 but leaves bob's lock line at 3, which is what makes his lock an
    // older one.
    ASSERT_EQ(IncrementVersionNumber(work_ + "p/a.c", ""), 0);
    std::string text;
    int version = 0;
    ASSERT_EQ(GetCurrentVersionNumber(copy_, &text, &version), 0);
    EXPECT_EQ(version, 4);
    EXPECT_EQ(Status("bob", 0), kVcLockedOlder);
    // Locking again moves the user's line to the current version instead of adding one.
    ASSERT_EQ(Lock("bob"), 0);
    EXPECT_EQ(LockLines().size(), 5u);
    EXPECT_EQ(LockLines()[2].substr(0, 3), "\t4\t");
    EXPECT_EQ(Status("bob", 0), kVcLockedByMe);
}

TEST_F(LockFileTest, MissingEntriesAndLocksLeaveTheFileUnchanged) {
    const std::string before = TempDir::Read(lock_path_);
    SetUser("bob");
    // The code for a missing entry depends on the call: kVcNotLocked from locking and
    // incrementing, kVcNoEntryToUnlock from unlocking, kVcNoEntry from the version query.
    // Unlocking a.c, which exists but has no lock, gives kVcNotLocked.
    EXPECT_EQ(Lock("bob", "none.c"), kVcNotLocked);
    EXPECT_EQ(VCUnlockFile(root_ + "p/none.c", Date(1, 1, 2026, 0, 0), "", false), kVcNoEntryToUnlock);
    EXPECT_EQ(VCUnlockFile(copy_, Date(1, 1, 2026, 0, 0), "", false), kVcNotLocked);
    EXPECT_EQ(IncrementVersionNumber(work_ + "p/none.c", ""), kVcNotLocked);
    std::string text;
    int version = 0;
    EXPECT_EQ(GetCurrentVersionNumber(root_ + "p/none.c", &text, &version), kVcNoEntry);
    EXPECT_EQ(TempDir::Read(lock_path_), before);
    EXPECT_EQ(VCGETFILESTATUS(const_cast<char*>((root_ + "q/a.c").c_str()), 0, 0), kVcNotLocked);
}

TEST_F(LockFileTest, LockAndUnlockLeaveHistoryRecordsAfterTheNewestVersion) {
    const std::string before = TempDir::Read(archive_);
    DeltaPositionTable old_table;
    int eol = 0;
    // The table's start has to be taken before locking, because the new records are inserted at
    // that position and push the table back.
    ASSERT_EQ(ReadArchiveTable(archive_, &eol, &old_table), 0);
    ASSERT_EQ(Lock("bob"), 0);
    SetUser("bob");
    ASSERT_EQ(VCUnlockFile(copy_, Date(3, 5, 2026, 9, 1), "done", false), 0);
    EXPECT_EQ(LockLines().size(), 4u);
    EXPECT_EQ(LockLines()[0].substr(LockLines()[0].rfind(kSep) + 1), "03/05/2026 09:01");

    DeltaPositionTable table;
    ASSERT_EQ(ReadArchiveTable(archive_, &eol, &table), 0);
    // Lock records add no version, so the entries stay equal while the start moves. The text
    // between the old and the new start is exactly what was inserted.
    EXPECT_EQ(table.entries, old_table.entries);
    const std::string after = TempDir::Read(archive_);
    EXPECT_EQ(after.substr(0, static_cast<size_t>(old_table.start)),
              before.substr(0, static_cast<size_t>(old_table.start)));
    EXPECT_EQ(after.substr(static_cast<size_t>(old_table.start), static_cast<size_t>(table.start - old_table.start)),
              ".L 3,03/04/2026,15:07,BOB," + work_ + "p/a.c\n.N why\n.N and how\n"
              ".U 03/05/2026,09:01,BOB\n.N done\n");
    struct stat info {};
    ASSERT_EQ(stat(archive_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0222, 0u) << "archives stay read-only";
    ASSERT_EQ(stat(lock_path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0222, 0u) << "lock files stay read-only";
}

TEST_F(LockFileTest, ALockFileKeepsItsOwnLineEnds) {
    // This overwrites the setup's lock file with CRLF line ends. The comparison below uses the raw
    // bytes, so it also covers the end of the newly added lock line.
    dir_.Write("server/p/nxlocks.nrv", "a.c" + kSep + "t" + kSep + "x" + kSep + "y\r\n\tCV:3\r\n");
    ASSERT_EQ(Lock("bob"), 0);
    EXPECT_EQ(TempDir::Read(lock_path_), "a.c" + kSep + "t" + kSep + "03/04/2026 15:07" + kSep + "y\r\n\tCV:3\r\n\t3\t0\tBOB\t" +
                                             work_ + "p/\t03/04/2026 15:07\r\n");
}

TEST_F(LockFileTest, ListedNamesThatCouldLeaveTheFolderAreDropped) {
    // "../up" and "a/b" contain a slash and ".." is the parent folder, so only ok.c remains; lines
    // starting with a tab are not names. A missing file and an empty one are told apart by their
    // return codes.
    WriteLockFile("q/", {"ok.c" + kSep + "t", "\tCV:1", "../up" + kSep + "t", "\tCV:1", "a/b", "..", "\t3\t0\tBOB"});
    std::vector<std::string> names;
    EXPECT_EQ(ReadNameList(root_ + "q/nxlocks.nrv", &names), 0);
    EXPECT_EQ(names, std::vector<std::string>{"ok.c"});
    EXPECT_EQ(ReadNameList(root_ + "q/none.nrv", &names), kVcNewFile);
    dir_.Write("server/q/empty.nrv", "");
    EXPECT_EQ(ReadNameList(root_ + "q/empty.nrv", &names), 1);
}

TEST_F(LockFileTest, RemovingAnEntryTakesItsWholeBlock) {
    ASSERT_EQ(Lock("bob"), 0);
    std::string name_line;
    ASSERT_EQ(RemoveLockEntry(lock_path_, "a.c", &name_line), 0);
    EXPECT_EQ(name_line.substr(0, 4), "a.c" + kSep);
    // The name line, the CV line and bob's lock line are gone, and b.c's block is untouched. A
    // second removal finds no entry.
    EXPECT_EQ(LockLines(), (std::vector<std::string>{"b.c" + kSep + "t" + kSep + "x" + kSep + "y", "\tCV:1"}));
    EXPECT_EQ(RemoveLockEntry(lock_path_, "a.c", nullptr), kVcNoEntry);
}

TEST_F(LockFileTest, EntriesAreFoundByTheirWholeName) {
    const std::vector<std::string> lines = {"a.cc" + kSep + "t", "\tCV:1", "A.C" + kSep + "t", "\tCV:1", "sub", "a.c" + kSep};
    // Index 5 and not 0 or 2: "a.cc" is longer and "A.C" differs in case. A line without a
    // separator, such as "sub", is a name as a whole. "*" and "*.*" take the next name line from
    // the start index, skipping tab lines, while "[a]" is no pattern.
    EXPECT_EQ(FindArchiveEntry(lines, "a.c"), 5);
    EXPECT_EQ(FindArchiveEntry(lines, "sub"), 4);
    EXPECT_EQ(FindArchiveEntry(lines, "su"), -1);
    EXPECT_EQ(FindArchiveEntry(lines, "*"), 0);
    EXPECT_EQ(FindArchiveEntry(lines, "*.*", 1), 2);
    EXPECT_EQ(FindArchiveEntry(lines, "[a]"), -1);
}

// Editors locking different files of one folder at the same moment: the lock file is changed
// under its own semaphore, so none of the locks is lost.
TEST_F(LockFileTest, SimultaneousLocksInOneFolderAreAllKept) {
    constexpr int kEditors = 6;
    std::vector<std::string> lines;
    for (int i = 0; i < kEditors; ++i) {
        const std::string name = "f" + std::to_string(i) + ".c";
        lines.push_back(name + kSep + "t" + kSep + "x" + kSep + "y");
        lines.push_back("\tCV:1");
        // Each file gets its own archive because locking also writes a history record; the shared
        // lock file is then the one thing the editors compete for.
        MakeArchive("p/", name, {".V 1,01/01/2026,10:00,BOB"});
    }
    WriteLockFile("p/", lines);
    std::vector<pid_t> children;
    for (int i = 0; i < kEditors; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // SetUser inside Lock changes only the child's copy of the state. The result travels back
        // as the exit status, and _exit keeps the child from running the rest of the test program.
        if (child == 0) _exit(Lock("user" + std::to_string(i), "f" + std::to_string(i) + ".c") == 0 ? 0 : 1);
        children.push_back(child);
    }
    // All children are awaited before the locks are checked, so the lock file has its final
    // content by then.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int i = 0; i < kEditors; ++i) {
        SetUser("user" + std::to_string(i));
        std::string locker;
        int count = 0;
        EXPECT_EQ(GetFileLockStatus(root_ + "p/f" + std::to_string(i) + ".c", 0, &locker, &count), kVcLockedByMe) << i;
        // One locker per file shows that each lock landed in its own entry.
        EXPECT_EQ(count, 1);
    }
}

}  // namespace
}  // namespace nxvcs
