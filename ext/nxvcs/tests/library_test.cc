// libnxvcs.so loaded the way the editor loads an extension library: its init registers the
// difference engine's functions, which then run on the editor's buffers, and its exit frees
// what the engine holds.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/extension_entries.h"
#include "ext/nxvcs/comparison_options.h"
#include "ext/nxvcs/versions/version_control_exports.h"
#include "fake_editor.h"

namespace {

using DiffEntry = int (*)(int, int, int, int, int, int, char*, int, int, int, int, int);

TEST(VersionControlLibrary, RegistersItsFunctionsAndComparesBuffers) {
    fake::Editor& editor = fake::Editor::Reset(16);
    void* library = dlopen(NX_VCS_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto init = reinterpret_cast<LibraryInitEntry>(dlsym(library, kLibraryInitEntry));
    auto exit = reinterpret_cast<LibraryExitEntry>(dlsym(library, kLibraryExitEntry));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(exit, nullptr);
    ASSERT_EQ(init(), 1);
    std::vector<std::string> prototypes;
    for (const nxvcs::RegisteredPrototype& p : nxvcs::kLibraryPrototypes) prototypes.push_back(p.text);
    EXPECT_EQ(editor.registered, prototypes);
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
    EXPECT_EQ(diff(a, b, nxvcs::kOnlySameOrNot, 0, 0, 0, name, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(matched(), 1);
    EXPECT_EQ(diff(a, c, nxvcs::kOnlySameOrNot, 0, 0, 0, name, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(matched(), 0);
    // A difference for colouring (the default) shows the changed pair side by side, with its
    // differing character coloured.
    EXPECT_EQ(diff(a, c, 0, 0, 0, 0, name, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(editor.BufferOfView(a).lines, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(editor.BufferOfView(c).flags, (std::vector<int>{0, 0x400}));
    EXPECT_EQ(editor.LineColors(editor.BufferOfView(c).id, 2, 1), (std::vector<uint8_t>{13}));
    // Its callbacks leave with the colour information.
    auto free_colors = reinterpret_cast<void (*)(int)>(dlsym(library, "DIFFFREEALLCOLORINFO"));
    free_colors(editor.BufferOfView(c).id);
    EXPECT_EQ(editor.BufferOfView(c).line_colors, nullptr);
    EXPECT_TRUE(editor.BufferOfView(c).lists[0].empty());

    EXPECT_EQ(exit(), 1);
    EXPECT_EQ(matched(), 0) << "the engine is gone after exit";
    dlclose(library);
}

}  // namespace
