// Where work files go in the server tree, and the names of the tree's files.
#include "ext/nxvcs/versions/server_paths.h"

#include <unistd.h>

#include "ext/nxvcs/versions/server_environment.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "server_tree_fixture.h"

namespace nxvcs {
namespace {

using ServerPaths = ServerTreeTest;

TEST_F(ServerPaths, WorkPathsMapBelowTheServerRoot) {
    struct Case {
        bool user_dir;
        std::string work, project, expected;
        int status;
        // True where a message box is expected: the refused arguments show one, while a path
        // outside the work root fails silently and the caller gets just the code.
        bool message;
    };
    const std::string w = work_, r = root_;
    const Case cases[] = {
        {true, w + "proj/a.c", "", r + "proj/a.c", 0, false},
        {true, "/other/a.c", "", "", kVcNotInTree, false},
        {true, "/anywhere/a.c", "proj", r + "proj/a.c", 0, false},  // the project folder wins
        {false, "/anywhere/a.c", "/proj/", r + "proj/a.c", 0, false},
        {false, "/anywhere/a.c", "X:proj", r + "X:proj/a.c", 0, false},  // no drives: a name
        {false, r + "x/a.c", "", r + "x/a.c", 0, false},           // already a server path
        {true, r + "x/a.c", "", r + "x/a.c", 0, false},
        {false, "/home/u/a.c", "", r + "home/u/a.c", 0, false},
        {false, "/anywhere/a.c", "../escape", "", kVcInvalidArgument, true},
        {false, "/anywhere/a.c", "a/../../b", "", kVcInvalidArgument, true},
        {false, r + "a/../../etc/passwd", "", "", kVcInvalidArgument, true},
        {false, "/", "", "", kVcInvalidArgument, true},
    };
    for (const Case& c : cases) {
        // The editor's environment outlives each round, so the variable has to be erased as well
        // as set, or a case without a work root would run with the one of the case before.
        if (c.user_dir) editor_->environment["KESTOUSERDIR"] = w;
        else editor_->environment.erase("KESTOUSERDIR");
        editor_->commands.clear();
        // Filled beforehand so that the failing cases, which expect an empty path, prove that the
        // output is cleared and not left with old text.
        std::string out = "stale";
        EXPECT_EQ(GetArchivePath(&out, c.work, c.project), c.status) << c.work << " " << c.project;
        EXPECT_EQ(out, c.expected) << c.work << " " << c.project;
        EXPECT_EQ(!editor_->commands.empty(), c.message) << c.work << " " << c.project;
    }
}

TEST_F(ServerPaths, ARootWithoutItsSlashStillJoinsWithOne) {
    editor_->environment["KESTOSERVERDIR"] = root_.substr(0, root_.size() - 1);
    std::string out;
    EXPECT_EQ(GetArchivePath(&out, "/home/a.c", ""), 0);
    EXPECT_EQ(out, root_ + "home/a.c");
    // The same call now fails, which shows that the variable is looked up again and not kept from
    // the call before.
    editor_->environment.erase("KESTOSERVERDIR");
    EXPECT_EQ(GetArchivePath(&out, "/home/a.c", ""), kVcNoServerDir);
}

// A given output folder takes just the file name. Without one, the work root, if set, takes the
// whole path below the server root, and otherwise the current directory takes just the file name.
TEST_F(ServerPaths, CheckedOutVersionsGoToTheOutputFolderOrTheWorkTree) {
    std::string out;
    EXPECT_EQ(GetWorkFilePath(&out, root_ + "p/a.c", "/tmp/out"), 0);
    EXPECT_EQ(out, "/tmp/out/a.c");
    editor_->environment["KESTOUSERDIR"] = work_;
    EXPECT_EQ(GetWorkFilePath(&out, root_ + "p/q/a.c", ""), 0);
    EXPECT_EQ(out, work_ + "p/q/a.c");
    // Begins with the root's text but climbs out of it, so comparing prefixes alone would accept
    // it.
    EXPECT_EQ(GetWorkFilePath(&out, root_ + "../x/a.c", ""), kVcInvalidArgument);
    editor_->environment.erase("KESTOUSERDIR");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(GetWorkFilePath(&out, root_ + "p/a.c", ""), 0);
    EXPECT_EQ(out, std::string(cwd) + "/a.c");
}

TEST_F(ServerPaths, FilesOfTheTreeAreNamedBesideTheServerCopy) {
    const std::string copy = root_ + "p/a.c";
    EXPECT_EQ(GetDeltaFileName(copy), root_ + "p/nxdelta/a.c");
    EXPECT_EQ(GetLockFileName(copy), root_ + "p/nxlocks.nrv");
    EXPECT_EQ(GetSemaphoreFileName(copy), root_ + "p/nxsemaph/a.c");
    // The list lies beside the entry passed in: the last part, sub, gives way to the list's name.
    // The folder history on the next line goes inside the folder passed in.
    EXPECT_EQ(GetListFileName(root_ + "p/sub", "nxdir.nrv"), root_ + "p/nxdir.nrv");
    EXPECT_EQ(GetFolderHistoryName(root_ + "p"), root_ + "p/nxdhist.nrv");
    EXPECT_EQ(GetPurgeHistoryFileName(copy), root_ + "nxpurge/p/a.c");
    // The nxdelta folder drops out, so a server copy and its archive share one purge history. The
    // whole folder name has to agree, which is why xnxdelta stays in the last case.
    EXPECT_EQ(GetPurgeHistoryFileName(root_ + "p/nxdelta/a.c"), root_ + "nxpurge/p/a.c");
    EXPECT_EQ(GetPurgeHistoryFileName(root_ + "a.c"), root_ + "nxpurge/a.c");
    EXPECT_EQ(GetPurgeHistoryFileName(root_ + "p/xnxdelta/a.c"), root_ + "nxpurge/p/xnxdelta/a.c");
}

TEST(PlainNames, OnlyNamesThatStayInTheirFolderPass) {
    // Backslash, colon and device names such as CON have no special meaning here; the slash is
    // what separates folders.
    for (const char* good : {"a.c", "..a", "a..", "x y", "CON", "a\\b", "X:"}) EXPECT_TRUE(IsPlainName(good)) << good;
    for (const char* bad : {"", ".", "..", "a/b", "/a"}) EXPECT_FALSE(IsPlainName(bad)) << bad;
    EXPECT_FALSE(IsPlainName(std::string(256, 'a')));
    EXPECT_TRUE(IsSafeRelativePath("a/b//c/"));
    EXPECT_FALSE(IsSafeRelativePath("a/../b"));
    EXPECT_FALSE(IsSafeRelativePath("./a"));
}

TEST_F(ServerPaths, TheEnvironmentCheckNamesWhatIsMissing) {
    struct Case {
        const char* user;
        const char* root;
        const char* user_dir;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "/s/", nullptr, kVcNoUserId,
         "cmd_message_box \"You must have a KESTOUSERID environment variable to check a file in\""},
        {"", "/s/", nullptr, kVcNoUserId,
         "cmd_message_box \"You must have a KESTOUSERID environment variable to check a file in\""},
        {"bob", nullptr, nullptr, kVcNoServerDir,
         "cmd_message_box \"You must have a KESTOSERVERDIR environment variable to check a file in\""},
        {"bob", "/s/", "/w", kVcUserDirNoSlash,
         "cmd_message_box \"The KESTOUSERDIR environment variable must end in a /\""},
        {"bob", "/s/", "/w/", 0, nullptr},
    };
    for (const Case& c : cases) {
        editor_->environment.clear();
        editor_->commands.clear();
        if (c.user) editor_->environment["KESTOUSERID"] = c.user;
        if (c.root) editor_->environment["KESTOSERVERDIR"] = c.root;
        if (c.user_dir) editor_->environment["KESTOUSERDIR"] = c.user_dir;
        EXPECT_EQ(CheckEnvironment(), c.status);
        // The whole list is compared, so a second message box would fail the case as well.
        EXPECT_EQ(editor_->commands, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    editor_->environment["KESTOUSERID"] = "Bob-z9";
    EXPECT_EQ(GetUserId(true), "BOB-Z9");
    EXPECT_EQ(GetUserId(false), "Bob-z9");
    editor_->environment["TMP"] = "/var/tmp";
    EXPECT_EQ(GetTempDir(), "/var/tmp/");
}

}  // namespace
}  // namespace nxvcs
