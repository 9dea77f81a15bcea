// libnxvcs.so loaded the way the editor loads an extension library: its init registers the
// difference engine's functions, which then run on the editor's buffers, and its exit frees
// what the engine holds.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "api/extension_entries.h"
#include "ext/nxvcs/comparison_options.h"
#include "ext/nxvcs/versions/version_control_exports.h"
#include "vcs_stand_in.h"
#include "server_tree_fixture.h"

namespace {

using DiffEntry = int (*)(int, int, int, int, int, int, char*, int, int, int, int, int);

TEST(VersionControlLibrary, RegistersItsFunctionsAndComparesBuffers) {
    stand_in::Editor& editor = ResetVcsEditor(16);
    // RTLD_NOW resolves undefined symbols during the load, so a missing one fails here with
    // dlerror's text and not at a later call. RTLD_LOCAL keeps the exports out of the global
    // scope, so they are fetched with dlsym.
    void* library = dlopen(NX_VCS_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto init = reinterpret_cast<LibraryInitEntry>(dlsym(library, kLibraryInitEntry));
    auto exit = reinterpret_cast<LibraryExitEntry>(dlsym(library, kLibraryExitEntry));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(exit, nullptr);
    ASSERT_EQ(init(), 1);
    std::vector<std::string> prototypes;
    for (const nxvcs::RegisteredPrototype& p : nxvcs::kLibraryPrototypes) prototypes.push_back(p.text);
    EXPECT_EQ(editor.RegisteredPrototypes(), prototypes);
    // The expected list comes from kLibraryPrototypes itself, so these literals pin its first and
    // last texts independently of that table.
    EXPECT_EQ(prototypes.front(), "void Diff(int,int,int,int,int,int,NXPSZ,int,NXHREFVAR,int,int,int)");
    EXPECT_EQ(prototypes.back(), "NXPSZ _ntBrowseForFolder()");

    // Each registered name binds to the export of its upper-cased name.
    auto diff = reinterpret_cast<DiffEntry>(dlsym(library, "DIFF"));
    auto matched = reinterpret_cast<int (*)()>(dlsym(library, "DIFFFILESMATCHED"));
    ASSERT_NE(diff, nullptr);
    ASSERT_NE(matched, nullptr);
    EXPECT_NE(dlsym(library, "FASTCOMPARE"), nullptr);
    for (const char* name : {"VCCHECKIN", "VCCHECKOUT", "VCGETFILESTATUS", "VCINSERTLOCKFILELIST", "NXVCS_VERSION",
                             "_NTBROWSEFORFOLDER", "DLLTEST", "DIFFFREEALLCOLORINFO", "DIFFTEXTCHANGECALLBACK",
                             "DIFFCLEARALLCOLORINFO", "DIFFINTRALINECOLORING",
                             "DIFFUPDATECOLORINFO", "SMARTDIFF", "MERGEFILES",
                             "MERGENUMCONFLICTS"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;

    const int a = editor.AddView("a", "x\ny\n");
    const int b = editor.AddView("b", "x\ny\n");
    const int c = editor.AddView("c", "x\nz\n");
    char name[] = "";
    // With kOnlySameOrNot the return value is the verdict, 0 for equal text and 1 for different,
    // while DIFFFILESMATCHED reports the latest comparison the other way round: 1 here, then 0 for
    // the pair with y against z.
    EXPECT_EQ(diff(a, b, nxvcs::kOnlySameOrNot, 0, 0, 0, name, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(matched(), 1);
    EXPECT_EQ(diff(a, c, nxvcs::kOnlySameOrNot, 0, 0, 0, name, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(matched(), 0);
    // A difference for coloring (the default) shows the changed pair side by side, with its
    // differing character colored.
    EXPECT_EQ(diff(a, c, 0, 0, 0, 0, name, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(editor.BufferOfView(a).lines, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(editor.BufferOfView(c).flags, (std::vector<int>{0, 0x400}));
    EXPECT_EQ(editor.LineColors(editor.BufferOfView(c).id, 2, 1), (std::vector<uint8_t>{13}));
    // Its callbacks leave with the color information.
    auto free_colors = reinterpret_cast<void (*)(int)>(dlsym(library, "DIFFFREEALLCOLORINFO"));
    // Freed before exit, so the null pointer and the empty list below are the effect of this call
    // alone.
    free_colors(editor.BufferOfView(c).id);
    EXPECT_EQ(editor.BufferOfView(c).line_colors, nullptr);
    EXPECT_TRUE(editor.BufferOfView(c).lists[0].empty());

    EXPECT_EQ(exit(), 1);
    // The pointer can still be called because the library stays mapped until dlclose.
    EXPECT_EQ(matched(), 0) << "the engine is gone after exit";
    dlclose(library);
}

using ArchiveEntry = int (*)(NXPSZ, NXPSZ);

// Two editors, each with the deliverable loaded, delete and recover one folder in turn many
// times: every deletion and every recovery that reported success left its record in the
// folder's history.
using VersionControlLibraryOnATree = ServerTreeTest;

TEST_F(VersionControlLibraryOnATree, TwoEditorsDeletingAndRecoveringAFolderKeepEveryRecord) {
    void* library = dlopen(NX_VCS_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto init = reinterpret_cast<LibraryInitEntry>(dlsym(library, kLibraryInitEntry));
    auto exit = reinterpret_cast<LibraryExitEntry>(dlsym(library, kLibraryExitEntry));
    auto create = reinterpret_cast<ArchiveEntry>(dlsym(library, "VCCREATEDIR"));
    auto remove = reinterpret_cast<ArchiveEntry>(dlsym(library, "VCDELETEARCHIVE"));
    auto recover = reinterpret_cast<ArchiveEntry>(dlsym(library, "VCRECOVERARCHIVE"));
    ASSERT_TRUE(init && exit && create && remove && recover);
    ASSERT_EQ(init(), 1);
    // The folder is spelled in two ways: create and recover get it with the trailing slash, remove
    // without it.
    std::string folder = root_ + "sub/";
    std::string folder_name = root_ + "sub";
    char empty[] = "";
    ASSERT_EQ(create(folder.data(), empty), 0);

    constexpr int kTurns = 80;
    const auto take_turns = [&](int* done) {
        // Only calls that return 0 are counted, since the other process may already have deleted
        // or recovered the folder. The totals can stay below kTurns, so the final checks compare
        // sums and not a fixed number.
        for (int turn = 0; turn < kTurns; ++turn) {
            done[0] += remove(folder_name.data(), empty) == 0;
            done[1] += recover(folder.data(), empty) == 0;
        }
    };
    // The pipe has to exist before the fork for both processes to share it. Init and the folder's
    // creation are done by then too, so both start from the same state.
    int counts[2];
    ASSERT_EQ(pipe(counts), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        int done[2] = {0, 0};
        take_turns(done);
        // _exit skips the destructors and exit handlers inherited from the parent. Two ints fit
        // into the pipe's buffer, so the child can finish while the parent is still taking its
        // turns.
        _exit(write(counts[1], done, sizeof done) == sizeof done ? 0 : 1);
    }
    int mine[2] = {0, 0}, theirs[2] = {0, 0};
    take_turns(mine);
    ASSERT_EQ(read(counts[0], theirs, sizeof theirs), static_cast<ssize_t>(sizeof theirs));
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(counts[0]);
    close(counts[1]);

    // Read after waitpid, when the child has written its last record.
    const std::string history = TempDir::Read(folder + "nxdhist.nrv");
    int deletions = 0, recoveries = 0;
    for (size_t at = 0; at < history.size();) {
        // `at` stands on the start of a line, so a mark inside a line is not counted. With ".D
        // x\n.R y\n" the first newline is at 4, `at` moves to 5, and one deletion and one recovery
        // are found.
        deletions += history.compare(at, 3, ".D ") == 0;
        recoveries += history.compare(at, 3, ".R ") == 0;
        const size_t end = history.find('\n', at);
        at = end == std::string::npos ? history.size() : end + 1;
    }
    EXPECT_EQ(deletions, mine[0] + theirs[0]);
    EXPECT_EQ(recoveries, mine[1] + theirs[1]);
    // Without this the sums would also agree if no deletion had succeeded.
    EXPECT_GT(deletions, 0);
    EXPECT_EQ(exit(), 1);
    dlclose(library);
}

}  // namespace
