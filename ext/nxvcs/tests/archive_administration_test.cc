// Creating server folders, deleting and recovering archives and folders, the deleted list, and
// purging for good.
#include "ext/nxvcs/versions/archive_administration.h"

#include <unistd.h>

#include <algorithm>

#include "ext/nxvcs/versions/check_in_out.h"
#include "ext/nxvcs/versions/folder_history_listing.h"
#include "ext/nxvcs/versions/history_listings.h"
#include "ext/nxvcs/versions/lock_file.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "server_tree_fixture.h"

namespace nxvcs {
namespace {

class ArchiveAdministration : public ServerTreeTest {
  protected:
    void SetUp() override {
        ServerTreeTest::SetUp();
        editor_->environment["KESTOUSERDIR"] = work_;
        editor_->command_result = 6;
        mkdir((work_ + "p").c_str(), 0777);
        file_ = work_ + "p/a.c";
        copy_ = root_ + "p/a.c";
        dir_.Write("work/p/a.c", "one\n");
        ASSERT_EQ(CheckIn(file_, "first", kCheckInNoQuestions, ""), 0);
        // The check-out comes first in each round because a check-in with flags 0 and no lock
        // would ask the user. The text doubles as the check-in comment, so version 2 holds "two"
        // and version 3 holds "three".
        for (const char* text : {"two\n", "three\n"}) {
            ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
            // The mode is set by hand so that the write below works whatever mode the check-out
            // left on the file.
            chmod(file_.c_str(), 0644);
            dir_.Write("work/p/a.c", text);
            ASSERT_EQ(CheckIn(file_, text, 0, ""), 0);
        }
    }
    // Folds the status into the text, so one comparison covers both outcomes: "3" for a live
    // archive, or "status " and the code once the lookup fails. A failure can then not pass for an
    // empty version.
    std::string VersionText() {
        std::string text;
        int version = 0;
        const int status = GetCurrentVersionNumber(copy_, &text, &version);
        return status == 0 ? text : "status " + std::to_string(status);
    }

    // The same relative path on both sides: file_ is the user's work file, which CheckIn and
    // CheckOut take, and copy_ is the server copy, which names the archive to the administration
    // calls.
    std::string file_, copy_;
};

TEST_F(ArchiveAdministration, DeleteThenRecoverRestoresTheVersionCounterWithoutLocks) {
    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);  // a lock line that deletion drops
    ASSERT_EQ(VersionText(), "3");
    ASSERT_EQ(DeleteArchive(copy_, "gone"), 0);
    EXPECT_EQ(VersionText(), "status " + std::to_string(kVcNoEntry));
    // An entry is the file name followed by a \x02 byte. Searching for both keeps a longer name
    // such as a.cc from matching.
    EXPECT_NE(TempDir::Read(root_ + "p/nxdel.nrv").find("a.c\x02"), std::string::npos);
    // Deletion only changes the records; the server copy stays on disk until a purge, which is
    // what a recovery relies on.
    EXPECT_TRUE(FileExistsAt(copy_));

    ASSERT_EQ(RecoverArchive(copy_, "back"), 0);
    EXPECT_EQ(VersionText(), "3");
    std::string locker;
    int count = 0;
    EXPECT_EQ(GetFileLockStatus(copy_, 0, &locker, &count), kVcNotLocked);
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdel.nrv"), "");
    const std::string archive = TempDir::Read(root_ + "p/nxdelta/a.c");
    // The deletion and the recovery each add a record to the archive itself. The leading newline
    // makes sure that the match is at the start of a line, not inside one.
    EXPECT_NE(archive.find("\n.D "), std::string::npos);
    EXPECT_NE(archive.find("\n.R "), std::string::npos);
    // The archive is still whole: its oldest version rebuilds.
    ASSERT_EQ(CheckOut(file_, "", kCheckOutNoLock, 1, "", "", ""), 0);
    EXPECT_EQ(TempDir::Read(file_), "one\n");
}

TEST_F(ArchiveAdministration, ADeletedFoldersNameCannotBeCreatedAgain) {
    ASSERT_EQ(CreateServerFolder(root_ + "p/sub/", "made"), 0);
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdir.nrv"), "sub\n");
    EXPECT_EQ(TempDir::Read(root_ + "p/sub/nxdhist.nrv").substr(0, 5), ".V 1,");
    // The folder is named without its closing slash here and with it in the recovery below; both
    // forms have to reach the same entry.
    ASSERT_EQ(DeleteArchive(root_ + "p/sub", ""), 0);
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdir.nrv"), "");
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdeldir.nrv"), "sub\n");
    EXPECT_NE(TempDir::Read(root_ + "p/sub/nxdhist.nrv").find("\n.D "), std::string::npos);
    // The folder is still on disk and its name stands in nxdeldir.nrv, so creating it again fails
    // instead of mixing a new folder with the deleted one's files.
    EXPECT_EQ(CreateServerFolder(root_ + "p/sub/", ""), kVcCreatingDirectory);
    // rfind with position 0 can only match at the start, so this is a prefix test. The space after
    // the name tells a plain message from the question command cmd_message_box_var.
    EXPECT_EQ(editor_->commands.back().rfind("cmd_message_box ", 0), 0u);

    ASSERT_EQ(RecoverArchive(root_ + "p/sub/", ""), 0);
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdir.nrv"), "sub\n");
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdeldir.nrv"), "");
}

TEST_F(ArchiveAdministration, TheDeletedListShowsDeletedArchivesAndFolders) {
    ASSERT_EQ(CreateServerFolder(root_ + "p/sub/", ""), 0);
    const int view = editor_->AddView("listing", "");
    EXPECT_EQ(InsertDeletedList(root_ + "p/"), kVcNewFile);  // no deleted folders yet
    ASSERT_EQ(DeleteArchive(copy_, ""), 0);
    ASSERT_EQ(DeleteArchive(root_ + "p/sub/", ""), 0);
    // Lines left by the first call must not satisfy the searches below.
    editor_->BufferOfView(view).lines.clear();
    ASSERT_EQ(InsertDeletedList(root_ + "p/"), 0);
    const std::vector<std::string> lines = editor_->BufferOfView(view).lines;
    // A listed entry is a space and the full server path. A folder ends in a slash, although
    // nxdeldir.nrv stores its bare name.
    EXPECT_NE(std::find(lines.begin(), lines.end(), " " + copy_), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), " " + root_ + "p/sub/"), lines.end());
}

TEST_F(ArchiveAdministration, PurgingAnArchiveActsOnlyOnADeletedOne) {
    // Purging a live archive returns 0 and changes nothing, whereas a live folder is refused with
    // kVcInvalidArgument, as the folder purge test shows.
    ASSERT_EQ(PurgeArchives(copy_), 0);
    EXPECT_TRUE(FileExistsAt(copy_));
    EXPECT_EQ(VersionText(), "3");
    ASSERT_EQ(DeleteArchive(copy_, ""), 0);
    // Taken after the deletion, so the snapshot includes the deletion record. Its size is then the
    // offset at which the purge record has to begin.
    const std::string archive = TempDir::Read(root_ + "p/nxdelta/a.c");
    ASSERT_EQ(PurgeArchives(copy_), 0);
    EXPECT_FALSE(FileExistsAt(copy_));
    EXPECT_FALSE(FileExistsAt(root_ + "p/nxdelta/a.c"));
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdel.nrv"), "");
    // Its history is kept: the archive whole, then the purge record.
    const std::string history = TempDir::Read(root_ + "nxpurge/p/a.c");
    EXPECT_EQ(history.substr(0, archive.size()), archive);
    EXPECT_EQ(history.substr(archive.size(), 3), ".P ");
}

// A record or a purge history that cannot be written is reported, never 0; a purge whose
// history could not be written leaves the archive in place.
TEST_F(ArchiveAdministration, AFailedHistoryWriteIsReported) {
    ASSERT_EQ(CreateServerFolder(root_ + "p/sub/", ""), 0);
    // A folder standing where a history file must be: every write of it fails.
    ASSERT_EQ(unlink((root_ + "p/sub/nxdhist.nrv").c_str()), 0);
    ASSERT_EQ(mkdir((root_ + "p/sub/nxdhist.nrv").c_str(), 0777), 0);
    EXPECT_NE(DeleteArchive(root_ + "p/sub", ""), 0);
    // The name has already moved between the lists when the history write fails, and it is not
    // moved back. The recovery below behaves the same way in the other direction.
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdeldir.nrv"), "sub\n") << "steps done stay done";
    EXPECT_NE(RecoverArchive(root_ + "p/sub/", ""), 0);
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdir.nrv"), "sub\n");

    ASSERT_EQ(DeleteArchive(copy_, ""), 0);
    // mkdir makes one level at a time, so the parents come first; the last one blocks the path
    // where the purge history of a.c belongs.
    ASSERT_EQ(mkdir((root_ + "nxpurge").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((root_ + "nxpurge/p").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((root_ + "nxpurge/p/a.c").c_str(), 0777), 0);
    EXPECT_NE(PurgeArchives(copy_), 0);
    EXPECT_TRUE(FileExistsAt(root_ + "p/nxdelta/a.c"));
    EXPECT_NE(TempDir::Read(root_ + "p/nxdel.nrv").find("a.c\x02"), std::string::npos) << "still deleted, to purge again";
}

TEST_F(ArchiveAdministration, AFolderPurgeKeepsHistoryAndNeverFollowsALinkOut) {
    mkdir(dir_.File("outside").c_str(), 0777);
    const std::string outside = dir_.Write("outside/keep.txt", "precious\n");
    ASSERT_EQ(symlink(dir_.File("outside").c_str(), (root_ + "p/link").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (root_ + "p/filelink").c_str()), 0);
    // A folder whose archive folder is a link out: its "archive" keep.txt is never touched.
    mkdir((root_ + "p/q").c_str(), 0777);
    dir_.Write("server/p/q/keep.txt", "copy\n");
    ASSERT_EQ(symlink(dir_.File("outside").c_str(), (root_ + "p/q/nxdelta").c_str()), 0);
    // Not deleted yet: a purge refuses it.
    EXPECT_EQ(PurgeArchives(root_ + "p/"), kVcInvalidArgument);
    EXPECT_TRUE(FileExistsAt(copy_));
    // The root's list is written by hand so that p is an entry the deletion can move to
    // nxdeldir.nrv.
    dir_.Write("server/nxdir.nrv", "p\n");
    ASSERT_EQ(DeleteArchive(root_ + "p/", ""), 0);
    // A folder outside the tree is never a purge's target.
    EXPECT_EQ(PurgeArchives(dir_.File("outside/")), kVcInvalidArgument);

    // Checked before the purge as well, so that a difference found afterwards can only come from
    // the purge.
    ASSERT_EQ(TempDir::Read(outside), "precious\n");
    ASSERT_EQ(PurgeArchives(root_ + "p/"), 0);
    EXPECT_FALSE(FileExistsAt(root_ + "p"));
    EXPECT_EQ(TempDir::Read(outside), "precious\n");
    struct stat info {};
    ASSERT_EQ(stat(outside.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IWUSR, 0u);  // not made writable or read-only through the link
    const std::string history = TempDir::Read(root_ + "nxpurge/p/a.c");
    EXPECT_NE(history.find("\n.P "), std::string::npos);
    // The purge record is the last one in the history, and its last five characters are a comma,
    // the user name in capitals and the newline.
    EXPECT_EQ(history.substr(history.size() - 5), ",BOB\n");
    // The folder's own history (its deletion) is kept beside its archives' histories.
    const std::string folder_history = TempDir::Read(root_ + "nxpurge/p/nxdhist.nrv");
    // The folder p was made by a check-in, not by CreateServerFolder, so its history has no
    // creation record and begins with the deletion.
    EXPECT_EQ(folder_history.substr(0, 3), ".D ");
    EXPECT_NE(folder_history.find("\n.P "), std::string::npos);
    EXPECT_EQ(TempDir::Read(root_ + "nxdeldir.nrv"), "");
}

TEST_F(ArchiveAdministration, DeletingAFolderWithTheUsersLockAsksAndYesToAllGoesOn) {
    dir_.Write("server/nxdir.nrv", "p\n");
    ASSERT_EQ(CheckOut(file_, "", 0, 0, "", "", ""), 0);
    // Counts over the whole command log, which this test never clears, so the numbers add up: 1
    // after the No, 2 after the second attempt.
    const auto questions = [&] {
        return std::count_if(editor_->commands.begin(), editor_->commands.end(),
                             [](const std::string& c) { return c.rfind("cmd_message_box_var ", 0) == 0; });
    };
    editor_->command_result = 3;  // No
    // The No takes effect before any list is changed, so the folder is still listed as live.
    EXPECT_EQ(DeleteArchive(root_ + "p/", ""), kVcCancelled);
    EXPECT_EQ(TempDir::Read(root_ + "nxdir.nrv"), "p\n");
    EXPECT_EQ(questions(), 1);
    editor_->command_result = 2;  // Yes to all
    EXPECT_EQ(DeleteArchive(root_ + "p/", ""), 0);
    EXPECT_EQ(TempDir::Read(root_ + "nxdeldir.nrv"), "p\n");
    EXPECT_EQ(questions(), 2);
}

// The tree's history gathers live, deleted and purged archives and folder histories, each once,
// newest first, and never shows a literal text line that looks like a record.
TEST_F(ArchiveAdministration, TheTreeHistoryShowsEveryArchiveOnceNewestFirst) {
    dir_.Write("server/nxdir.nrv", "p\n");
    ASSERT_EQ(CreateServerFolder(root_ + "p/sub/", "made"), 0);
    mkdir((work_ + "p/sub").c_str(), 0777);
    // The second line has the form of a label record but is file text. The archive stores such
    // text among its records, so the reader has to tell the two apart.
    dir_.Write("work/p/sub/b.c", "text\n.B 01/01/2000,00:00,EVE,fake\n");
    ASSERT_EQ(CheckIn(work_ + "p/sub/b.c", "", kCheckInNoQuestions, ""), 0);
    ASSERT_EQ(DeleteArchive(root_ + "p/sub/", ""), 0);
    ASSERT_EQ(LabelArchive(copy_, "rel", "", false), 0);
    ASSERT_EQ(DeleteArchive(copy_, ""), 0);

    const int all = kHistoryVersions | kHistoryLabels | kHistoryDeletions | kHistoryFolderFiles | kHistoryServerTree;
    std::vector<FolderHistoryLine> lines = CollectFolderTreeHistory(root_ + "*", true, all);
    std::vector<std::string> names;
    // The text before the first tab is the path from the server root, with a leading slash;
    // counting these gives the number of history lines of each item.
    for (const FolderHistoryLine& line : lines) names.push_back(line.text.substr(0, line.text.find('\t')));
    EXPECT_EQ(std::count(names.begin(), names.end(), "/p/a.c"), 5);      // three versions, a label, the deletion
    EXPECT_EQ(std::count(names.begin(), names.end(), "/p/sub/b.c"), 1);  // in a deleted folder, once
    EXPECT_EQ(std::count(names.begin(), names.end(), "/p/sub/"), 2);     // created, deleted
    for (const FolderHistoryLine& line : lines) EXPECT_EQ(line.text.find("fake"), std::string::npos) << line.text;

    const int view = editor_->AddView("listing", "");
    // The archive was deleted above, yet its versions are still listed.
    ASSERT_EQ(ListHistory(copy_, false, kHistoryVersions | kHistoryServerTree), 0);
    const std::vector<std::string> shown = editor_->BufferOfView(view).lines;
    // Guards the index below; the three versions alone give three lines.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0].substr(0, 17), "/p/a.c\tUpdated 3,");
    EXPECT_EQ(ListHistory(root_ + "p/none.c", false, all), kVcFileNotFound);

    // After a purge, the purge tree keeps the archive's history.
    ASSERT_EQ(DeleteArchive(root_ + "p/", ""), 0);
    ASSERT_EQ(PurgeArchives(root_ + "p/"), 0);
    // The live tree no longer has p, so these lines have to come from the histories the purge kept
    // under nxpurge.
    lines = CollectFolderTreeHistory(root_ + "p/*", true, kHistoryPurgesAndRecoveries | kHistoryPurgeTree);
    names.clear();
    // Cut at the first comma this time, not at the tab, so that the kind of record stays in the
    // text and "Purged" can be matched.
    for (const FolderHistoryLine& line : lines) names.push_back(line.text.substr(0, line.text.find(',')));
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("/p/a.c\tPurged ", 0) == 0; }), 1);
    // The folder p/sub had been deleted on its own before p was; the purge of p still takes it
    // along and records its archive once.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("/p/sub/b.c\tPurged ", 0) == 0; }), 1);
}

}  // namespace
}  // namespace nxvcs
