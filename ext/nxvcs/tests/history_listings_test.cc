// Listings of an archive's versions and history in a view, and labels of archives and folders.
#include "ext/nxvcs/history_listings.h"

#include "ext/nxvcs/check_in_out.h"
#include "ext/nxvcs/vc_codes.h"
#include "server_tree_fixture.h"

namespace nxvcs {
namespace {

class HistoryListings : public ServerTreeTest {
  protected:
    void SetUp() override {
        ServerTreeTest::SetUp();
        editor_->environment["KESTOUSERDIR"] = work_;
        editor_->command_result = 6;
        mkdir((work_ + "p").c_str(), 0777);
        file_ = work_ + "p/a.c";
        copy_ = root_ + "p/a.c";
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
    EXPECT_NE(lines[3].find("\tChecked Out to " + file_), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], "Comment:");
    EXPECT_EQ(lines[5], "why");
    EXPECT_EQ(lines.back(), "second line");
}

TEST_F(HistoryListings, TheVersionListMarksTheUsersLock) {
    ASSERT_EQ(CheckOut(file_, "", 0, 2, "", "", ""), 0);
    ASSERT_EQ(ListVersions(copy_, view_, true), 0);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].substr(0, 4), "  3,");
    EXPECT_EQ(lines[1], "    three");
    EXPECT_EQ(lines[2].substr(0, 4), " *2,");
    EXPECT_EQ(lines[4].substr(0, 4), "  1,");
    EXPECT_EQ(lines[5], "    first");
}

TEST_F(HistoryListings, AFolderLabelIsKeptOnceWhateverItsCase) {
    ASSERT_EQ(LabelArchive(root_ + "p/", "Beta", "for testers", true), 0);
    ASSERT_EQ(LabelArchive(root_ + "p/", "BETA", "", true), 0);
    EXPECT_EQ(TempDir::Read(root_ + "p/nxlabel.nrv"), "Beta\n");
    int version = 0;
    ASSERT_EQ(FindLabelVersion(copy_, "beta", &version), 0);
    EXPECT_EQ(version, 3);
    ASSERT_EQ(DumpHistory(copy_, view_, "", kDumpLabels | kDumpLabelComments), 0);
    EXPECT_EQ(Lines()[0], "\tBOB\t" + Lines()[0].substr(5, 16) + "\tLabeled \"BETA\"");
    EXPECT_EQ(Lines()[1], "\tBOB\t" + Lines()[1].substr(5, 16) + "\tLabeled \"Beta\"");
    EXPECT_EQ(Lines()[2], "Comment:");
    EXPECT_EQ(Lines()[3], "for testers");
}

TEST(RegexEscape, EverySpecialCharacterGetsABackslash) {
    EXPECT_EQ(EscapeRegex("a#$(*+:?@[\\]^{|}~z", 100), "a\\#\\$\\(\\*\\+\\:\\?\\@\\[\\\\\\]\\^\\{\\|\\}\\~z");
    EXPECT_EQ(EscapeRegex("ab*", 4), "ab");  // no half escape at the limit
}

TEST_F(HistoryListings, AMissingArchiveIsReported) {
    EXPECT_EQ(DumpHistory(root_ + "p/none.c", view_, "", 0xff), kVcNewFile);
    EXPECT_TRUE(Lines().empty() || Lines() == std::vector<std::string>{""});
}

}  // namespace
}  // namespace nxvcs
