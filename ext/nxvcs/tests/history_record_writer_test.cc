// History records added to archives and folder histories: records and their comments, failures
// that leave the file as it was, and a writer killed in the middle of a rewrite.
#include "ext/nxvcs/versions/history_record_writer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "ext/nxvcs/versions/vc_codes.h"
#include "server_tree_fixture.h"

namespace nxvcs {
namespace {

class HistoryWriter : public ServerTreeTest {
  protected:
    void SetUp() override {
        ServerTreeTest::SetUp();
        copy_ = root_ + "p/a.c";
        archive_ = MakeArchive("p/", "a.c", {".V 1,01/01/2026,10:00,BOB", ".C 1 1", ".V 2,01/02/2026,10:00,ANN"});
        ASSERT_EQ(ReadArchiveTable(archive_, &eol_, &table_), 0);
        records_start_ = TempDir::Read(archive_).substr(0, static_cast<size_t>(table_.start));
    }
    // The archive holds exactly its old records followed by `added`, and its old table.
    void ExpectArchiveWith(const std::string& added) {
        EXPECT_EQ(TempDir::Read(archive_), records_start_ + added + FormatDeltaPositionTable(table_.entries, '\n'));
    }

    std::string copy_, archive_, records_start_;
    int eol_ = 0;
    DeltaPositionTable table_;
    const SystemTime when_ = Date(12, 31, 2026, 23, 59);
};

TEST_F(HistoryWriter, EachTypeWritesItsRecord) {
    struct Case {
        int type;
        std::string text, extra, record;
    };
    const Case cases[] = {
        {kHistoryLabel, "release 1", "", ".B 12/31/2026,23:59,BOB,release 1\n"},
        {kHistoryDeleted, "", "", ".D 12/31/2026,23:59,BOB\n"},
        {kHistoryCheckedOut, "/w/a.c", "2", ".L 2,12/31/2026,23:59,BOB,/w/a.c\n"},
        {kHistoryComment, "one\ntwo", "", ".N one\n.N two\n"},
        {kHistoryPurged, "", "", ""},
        {kHistoryRecovered, "", "", ".R 12/31/2026,23:59,BOB\n"},
        {kHistoryUnlocked, "", "", ".U 12/31/2026,23:59,BOB\n"},
        {kHistoryFolderDeleted, "", "", ".D 12/31/2026,23:59,BOB\n"},
        {kHistoryLabel, "two\nlines", "", ".B 12/31/2026,23:59,BOB,twolines\n"},  // one record, one line
    };
    std::string added;
    for (const Case& c : cases) {
        ASSERT_EQ(WriteHistoryRecord(copy_, c.type, when_, c.text, kHistoryOpenAndClose, c.extra), 0) << c.type;
        added += c.record;
        ExpectArchiveWith(added);
    }
}

TEST_F(HistoryWriter, ARecordAndItsCommentGoInOneReplacement) {
    ASSERT_EQ(WriteHistoryRecord(copy_, kHistoryLabel, when_, "L", kHistoryLeaveOpen), 0);
    ExpectArchiveWith("");  // nothing is seen until the comment finishes it
    ASSERT_EQ(WriteHistoryRecord(copy_, kHistoryComment, when_, "why", kHistoryUseOpenAndClose), 0);
    ExpectArchiveWith(".B 12/31/2026,23:59,BOB,L\n.N why\n");
    // A finishing call without an open record opens the file itself.
    ASSERT_EQ(WriteHistoryRecord(copy_, kHistoryComment, when_, "more", kHistoryUseOpenAndClose), 0);
    ExpectArchiveWith(".B 12/31/2026,23:59,BOB,L\n.N why\n.N more\n");
}

TEST_F(HistoryWriter, FolderHistoriesAreMadeAndGrow) {
    ASSERT_EQ(WriteHistoryRecord(root_ + "p/", kHistoryFolderCreated, when_, "", kHistoryLeaveOpen), 0);
    ASSERT_EQ(WriteHistoryRecord(root_ + "p/", kHistoryComment, when_, "made", kHistoryUseOpenAndClose), 0);
    ASSERT_EQ(WriteHistoryRecord(root_ + "p/", kHistoryFolderDeleted, when_, "", kHistoryOpenAndClose), 0);
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdhist.nrv"),
              ".V 1,12/31/2026,23:59,BOB\n.N made\n.D 12/31/2026,23:59,BOB\n");
}

TEST_F(HistoryWriter, AFailureLeavesTheFileAsItWas) {
    EXPECT_EQ(WriteHistoryRecord(root_ + "p/none.c", kHistoryUnlocked, when_, "", kHistoryOpenAndClose), kVcFileNotFound);
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdelta/none.c"), "<missing>");
    const std::string damaged = "\n.V 1,x\n7\n2 1\n";  // the entry is no header
    dir_.Write("server/p/nxdelta/a.c", damaged);
    EXPECT_EQ(WriteHistoryRecord(copy_, kHistoryUnlocked, when_, "", kHistoryOpenAndClose), kVcReadingFile);
    EXPECT_EQ(TempDir::Read(archive_), damaged);
}

// A writer killed at any moment of a rewrite leaves the archive old or new, never partial.
TEST_F(HistoryWriter, AWriterKilledMidRewriteLeavesTheOldOrTheNewArchive) {
    std::mt19937 random(7);
    std::string expected_records;
    int labels = 0;
    for (int round = 0; round < 12; ++round) {
        int written[2];
        ASSERT_EQ(pipe(written), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = labels;; ++i) {
                WriteHistoryRecord(copy_, kHistoryLabel, when_, "label" + std::to_string(i), kHistoryOpenAndClose);
                if (i == labels) (void)!write(written[1], "x", 1);
            }
        }
        char byte;
        ASSERT_EQ(read(written[0], &byte, 1), 1);  // one rewrite done; the next ones are under way
        close(written[0]);
        close(written[1]);
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 5000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Whatever the child managed, the archive is whole: its old records, some labels in
        // order, and the old table.
        const std::string bytes = TempDir::Read(archive_);
        ASSERT_EQ(bytes.compare(0, records_start_.size(), records_start_), 0) << round;
        while (true) {
            const std::string next = ".B 12/31/2026,23:59,BOB,label" + std::to_string(labels) + "\n";
            if (bytes.compare(records_start_.size() + expected_records.size(), next.size(), next) != 0) break;
            expected_records += next;
            ++labels;
        }
        ASSERT_EQ(bytes, records_start_ + expected_records + FormatDeltaPositionTable(table_.entries, '\n')) << round;
    }
    EXPECT_GT(labels, 0);
}

}  // namespace
}  // namespace nxvcs
