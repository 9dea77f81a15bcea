// Listings of an archive's versions and history in a view, and labels of archives and folders.
#include "ext/nxvcs/versions/history_listings.h"

#include <sys/stat.h>

#include <filesystem>

#include "ext/nxvcs/versions/check_in_out.h"
#include "ext/nxvcs/versions/lock_file.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "server_tree_fixture.h"

namespace nxvcs {
namespace {

// Drives one archive through real check-ins, then lists it into a view and compares the view's
// lines. SetUp checks the file in, then twice checks it out, edits it and checks it in again, so
// each test starts with version 3 newest and no lock held. The tests add locks, labels or another
// version before they list. Listings take the path of the server copy, check-in and check-out that
// of the work file.
class HistoryListings : public ServerTreeTest {
  protected:
    void SetUp() override {
        ServerTreeTest::SetUp();
        editor_->environment["KESTOUSERDIR"] = work_;
        editor_->command_result = 6;
        mkdir((work_ + "p").c_str(), 0777);
        file_ = work_ + "p/a.c";
        copy_ = root_ + "p/a.c";
        // The second line looks like a version record but is file text. Listings must still show
        // just the three versions checked in, so stored text must not be taken for a header.
        dir_.Write("work/p/a.c", "one\n.V 9,literal,NOT,A,HEADER\n");
        ASSERT_EQ(CheckIn(file_, "first\nsecond line", kCheckInNoQuestions, ""), 0);
        for (const char* text : {"two\n", "three\n"}) {
            ASSERT_EQ(CheckOut(file_, "why", 0, 0, "", "", ""), 0);
            chmod(file_.c_str(), 0644);
            dir_.Write("work/p/a.c", text);
            ASSERT_EQ(CheckIn(file_, text, 0, ""), 0);
        }
        view_ = editor_->AddView("listing", "");
    }
    std::vector<std::string> Lines() { return editor_->BufferOfView(view_).lines; }

    std::string file_, copy_;
    int view_ = 0;
};

TEST_F(HistoryListings, VersionsListNewestFirstWithTheCreatedOneLast) {
    ASSERT_EQ(DumpHistory(copy_, view_, ">", kDumpVersions), 0);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 6), ">3\tBOB");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 10), "Checked In");
    EXPECT_EQ(lines[2].substr(0, 2), ">1");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 7), "Created");
}

TEST_F(HistoryListings, LocksUnlocksAndCommentsFollowTheirRecords) {
    ASSERT_EQ(DumpHistory(copy_, view_, "", kDumpLocks | kDumpLockComments | kDumpVersions | kDumpVersionComments), 0);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 2), "3\t");
    EXPECT_EQ(lines[1], "Comment:");
    EXPECT_EQ(lines[2], "three");
    // Records are listed newest first, so the check-out that led to version 3 comes right after
    // that version and its comment. The newline that ends the comment "three\n" adds no line in
    // between.
    EXPECT_NE(lines[3].find("\tChecked Out to " + file_), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], "Comment:");
    EXPECT_EQ(lines[5], "why");
    EXPECT_EQ(lines.back(), "second line");
}

TEST_F(HistoryListings, TheVersionListMarksTheUsersLock) {
    ASSERT_EQ(CheckOut(file_, "", 0, 2, "", "", ""), 0);
    ASSERT_EQ(ListVersions(copy_, view_, true), 0);
    const std::vector<std::string> lines = Lines();
    // Versions 3 and 2 take a header and one comment line each, version 1 a header and two: 2 + 2
    // + 3 = 7. The headers are therefore at 0, 2 and 4.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].substr(0, 4), "  3,");
    EXPECT_EQ(lines[1], "    three");
    // The lock was taken on version 2, not on the newest, and the star replaces the blank before
    // that number.
    EXPECT_EQ(lines[2].substr(0, 4), " *2,");
    EXPECT_EQ(lines[4].substr(0, 4), "  1,");
    EXPECT_EQ(lines[5], "    first");
}

TEST_F(HistoryListings, AFolderLabelIsKeptOnceWhateverItsCase) {
    ASSERT_EQ(LabelArchive(root_ + "p/", "Beta", "for testers", true), 0);
    ASSERT_EQ(LabelArchive(root_ + "p/", "BETA", "", true), 0);
    // The second label differs only in case, so the folder's list keeps the first spelling. The
    // archive still gets a record for each, as the listing below shows.
    EXPECT_EQ(TempDir::Read(root_ + "p/nxlabel.nrv"), "Beta\n");
    int version = 0;
    ASSERT_EQ(FindLabelVersion(copy_, "beta", &version), 0);
    EXPECT_EQ(version, 3);
    ASSERT_EQ(DumpHistory(copy_, view_, "", kDumpLabels | kDumpLabelComments), 0);
    // "\tBOB\t" is five characters, so the 16 from position 5 are the date and time. They are
    // copied from the line itself because the clock decides them.
    EXPECT_EQ(Lines()[0], "\tBOB\t" + Lines()[0].substr(5, 16) + "\tLabeled \"BETA\"");
    EXPECT_EQ(Lines()[1], "\tBOB\t" + Lines()[1].substr(5, 16) + "\tLabeled \"Beta\"");
    EXPECT_EQ(Lines()[2], "Comment:");
    EXPECT_EQ(Lines()[3], "for testers");
}

TEST_F(HistoryListings, ALongCommentAndTheBlankLinesInsideItComeBackWhole) {
    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
    chmod(file_.c_str(), 0644);
    dir_.Write("work/p/a.c", "four\n");
    const std::string long_line(1500, 'c');
    ASSERT_EQ(CheckIn(file_, long_line + "\n\nafter a blank line\n", 0, ""), 0);
    ASSERT_EQ(DumpHistory(copy_, view_, "", kDumpVersions | kDumpVersionComments), 0);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 2), "4\t");
    EXPECT_EQ(lines[1], "Comment:");
    EXPECT_EQ(lines[2], long_line);
    // A blank line inside a comment is listed as a single space, not as an empty line.
    EXPECT_EQ(lines[3], " ");
    EXPECT_EQ(lines[4], "after a blank line");
}

TEST_F(HistoryListings, OnlyAnArchiveOfTheServerTreeIsLabelledAndNothingIsMadeElsewhere) {
    const std::string outside = dir_.File("elsewhere/");
    mkdir(outside.c_str(), 0777);
    // The first path lies in an existing folder outside the server tree, the second inside the
    // tree in a folder that does not exist.
    for (const std::string& path : {outside + "a.c", root_ + "nofolder/a.c"}) {
        EXPECT_EQ(LabelArchive(path, "rel", "", false), kVcFileNotFound) << path;
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_FALSE(std::filesystem::exists(root_ + "nofolder"));
}

TEST_F(HistoryListings, AUserNameWithACommaIsRefusedBeforeAnythingIsWritten) {
    const std::string archive = TempDir::Read(root_ + "p/nxdelta/a.c");
    const std::string lock = TempDir::Read(root_ + "p/nxlocks.nrv");
    // The user name is a field between commas in the archive's records, so a comma in it would
    // shift the fields that follow.
    SetUser("smith,john");
    editor_->commands.clear();
    EXPECT_EQ(LabelArchive(copy_, "rel3", "", false), kVcNoUserId);
    EXPECT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), kVcNoUserId);
    EXPECT_EQ(CheckIn(file_, "", kCheckInNoQuestions, ""), kVcNoUserId);
    ASSERT_FALSE(editor_->commands.empty());
    EXPECT_NE(editor_->commands[0].find("KESTOUSERID environment variable may not contain a comma"),
              std::string::npos) << editor_->commands[0];
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdelta/a.c"), archive);
    EXPECT_EQ(TempDir::Read(root_ + "p/nxlocks.nrv"), lock);
    // A name with a blank is a name like any other.
    SetUser("smith john");
    ASSERT_EQ(LabelArchive(copy_, "rel3", "", false), 0);
    int version = 0;
    ASSERT_EQ(FindLabelVersion(copy_, "rel3", &version), 0);
    EXPECT_EQ(version, 3);
    ASSERT_EQ(DumpHistory(copy_, view_, "", kDumpLabels), 0);
    // Upper-cased, the name and its two tabs take 1 + 10 + 1 = 12 characters, so the time starts
    // at 12.
    EXPECT_EQ(Lines()[0], "\tSMITH JOHN\t" + Lines()[0].substr(12, 16) + "\tLabeled \"rel3\"");
}

TEST_F(HistoryListings, AUtf8UserIsUpperCasedWholeAndKnowsTheLocksAnOlderEditorWrote) {
    SetUser("josé müller");
    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
    const std::string lock_path = root_ + "p/nxlocks.nrv";
    std::string lock = TempDir::Read(lock_path);
    const size_t user = lock.find("\tJOSÉ MÜLLER\t");
    ASSERT_NE(user, std::string::npos) << lock;
    // The lock line as an editor that upper-cased byte by byte wrote it.
    lock.replace(user, std::string("\tJOSÉ MÜLLER\t").size(), "\tJOSé MüLLER\t");
    chmod(lock_path.c_str(), 0644);
    dir_.Write("server/p/nxlocks.nrv", lock);
    std::string locker;
    int count = 0;
    // The old spelling, with é and ü left small, must still count as the current user's, or the
    // check-in below would meet what looks like another user's lock.
    EXPECT_EQ(GetFileLockStatus(copy_, 0, &locker, &count), kVcLockedByMe);
    chmod(file_.c_str(), 0644);
    dir_.Write("work/p/a.c", "four\n");
    ASSERT_EQ(CheckIn(file_, "", 0, ""), 0);
    EXPECT_EQ(GetFileLockStatus(copy_, 0, &locker, &count), kVcNotLocked);
    EXPECT_EQ(TempDir::Read(lock_path).find("MüLLER"), std::string::npos) << "the old lock line went";
    ASSERT_EQ(DumpHistory(copy_, view_, "", kDumpVersions), 0);
    EXPECT_EQ(Lines()[0].rfind("4\tJOSÉ MÜLLER\t", 0), 0u) << Lines()[0];
}

TEST_F(HistoryListings, AMissingArchiveIsReported) {
    EXPECT_EQ(DumpHistory(root_ + "p/none.c", view_, "", 0xff), kVcNewFile);
    // An empty view may hold no lines or one empty line, so both are accepted.
    EXPECT_TRUE(Lines().empty() || Lines() == std::vector<std::string>{""});
}

}  // namespace
}  // namespace nxvcs
