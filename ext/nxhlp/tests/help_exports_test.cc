// The macro-callable functions of the help-index library on a small editor: an index built
// from help files listed in a window, its help files listed, and keywords searched into a list.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "api/extension_entries.h"
#include "ext/nxhlp/nxhlp_exports.h"
#include "help_stand_in.h"

namespace {


std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "nxhlp_exports_" + name;
}

// The ids AddWindow returned for the windows of one test.
struct Windows {
    int main;
    int list;
    int dump;
    int hits;
};

// Two help files listed (one with a folder), their keywords given to the dump command.
Windows TwoHelpFiles(stand_in::Editor& editor, HelpKeywords& help_keywords) {
    // "OpenFile" and "openfile" differ only in case, so one of them must vanish from the index.
    // The \x01 stands between a member and its class.
    help_keywords["c:\\help\\api.hlp"] = {"OpenFile", "openfile", "CloseFile",
                                                 std::string("draw\x01Shape")};
    help_keywords["lib.hlp"] = {"OpenFile", "Seek"};
    Windows w;
    w.main = AddWindow(editor, {"text"});
    // Each row is one leading character, the help file's name, a tab and its title.
    w.list = AddWindow(editor, {" c:\\help\\api.hlp\tThe API", " lib.hlp\tLibrary"});
    w.dump = AddWindow(editor, {});
    w.hits = AddWindow(editor, {});
    return w;
}

TEST(HelpIndexExports, BuildListAndSearch) {
    HelpKeywords help_keywords;
    stand_in::Editor& editor = ResetHelpEditor(&help_keywords);
    const Windows w = TwoHelpFiles(editor, help_keywords);
    const std::string index = TempPath("two.idx");
    ASSERT_EQ(_HI_ADD_FILES(const_cast<char*>(index.c_str()), w.list, w.dump, 0), 0);
    // The build works in the list and dump windows but has to leave the main window current.
    EXPECT_EQ(editor.current_, w.main);
    EXPECT_EQ(editor.commands,
              (std::vector<std::string>{"delete_all", "dump_all_api_entries c:\\help\\api.hlp",
                                        "delete_all", "dump_all_api_entries lib.hlp"}));
    // Messages name a help file without its folder, while the dump command above needs the full
    // name. The empty message at the end replaces the last progress text.
    EXPECT_EQ(editor.messages, (std::vector<std::string>{"Adding api.hlp", "Adding lib.hlp",
                                                         "Saving " + index, ""}));
    // 1 means the file is an index; the plain text file in a later test gets 0.
    EXPECT_EQ(_HI_NEW_IDX_FILE(const_cast<char*>(index.c_str())), 1);

    ASSERT_EQ(_HI_INSERT_HELPFILE_LIST(const_cast<char*>(index.c_str())), 0);
    // The rows go in above "text", again with the folder dropped from the first name.
    EXPECT_EQ(editor.Lines(w.main), (std::vector<std::string>{" api.hlp\t-\tThe API",
                                                              " lib.hlp\t-\tLibrary", "text"}));

    // The 1 asks for the index to be loaded, and the last 0 for a match by beginning rather than
    // by whole keyword.
    ASSERT_EQ(_HI_HIT_LIST(const_cast<char*>("openf"), const_cast<char*>(index.c_str()), 1,
                           w.hits, 0),
              0);
    // Keywords are padded to 20 characters, so "OpenFile" is followed by 12 blanks. It appears
    // once for each help file, in its first spelling.
    EXPECT_EQ(editor.Lines(w.hits),
              (std::vector<std::string>{" OpenFile            \t- The API \t- api.hlp",
                                        " OpenFile            \t- Library \t- lib.hlp"}));
    editor.Lines(w.hits).clear();
    // The loaded header serves later searches of the same index.
    ASSERT_EQ(_HI_HIT_LIST(const_cast<char*>("dr"), const_cast<char*>(index.c_str()), 0,
                           w.hits, 0),
              0);
    // Whole-keyword search: "close" is only the beginning of "CloseFile", so this call answers 0
    // and adds no row. The next call gives the full word and does add one.
    ASSERT_EQ(_HI_HIT_LIST(const_cast<char*>("close"), const_cast<char*>(index.c_str()), 0,
                           w.hits, 1),
              0);
    ASSERT_EQ(_HI_HIT_LIST(const_cast<char*>("closefile"), const_cast<char*>(index.c_str()), 0,
                           w.hits, 1),
              0);
    EXPECT_EQ(editor.Lines(w.hits),
              (std::vector<std::string>{" Shape::draw         \t- The API \t- api.hlp",
                                        " CloseFile           \t- The API \t- api.hlp"}));
    EXPECT_EQ(_HI_HIT_LIST(const_cast<char*>(""), const_cast<char*>(index.c_str()), 1, w.hits, 0),
              0);
    // No keyword falls in the bucket of "zz", which is an error (-33), unlike a bucket that has
    // keywords but no match.
    EXPECT_EQ(_HI_HIT_LIST(const_cast<char*>("zz"), const_cast<char*>(index.c_str()), 0, w.hits,
                           0),
              -33);
}

TEST(HelpIndexExports, LongHelpFilesShowProgress) {
    HelpKeywords help_keywords;
    stand_in::Editor& editor = ResetHelpEditor(&help_keywords);
    std::vector<std::string> keywords;
    // With 250 keywords the expected messages fall at 100 (100 / 250 = 40%) and at 200 (80%). No
    // message comes for the remaining 50.
    for (int i = 0; i < 250; ++i) keywords.push_back("key" + std::to_string(i));
    help_keywords["big.hlp"] = keywords;
    AddWindow(editor, {});
    const int list = AddWindow(editor, {" big.hlp\tBig"});
    const int dump = AddWindow(editor, {});
    const std::string index = TempPath("big.idx");
    ASSERT_EQ(_HI_ADD_FILES(const_cast<char*>(index.c_str()), list, dump, 0), 0);
    EXPECT_EQ(editor.messages, (std::vector<std::string>{"Adding big.hlp (40%)",
                                                         "Adding big.hlp (80%)",
                                                         "Saving " + index, ""}));
}

TEST(HelpIndexExports, OtherFilesAndMissingFiles) {
    stand_in::Editor& editor = stand_in::Editor::Reset();
    const int hits = AddWindow(editor, {});
    const std::string other = TempPath("other.txt");
    // Long enough to be examined but without an index's first bytes, so loading it gives -3000.
    std::ofstream(other, std::ios::binary) << "plain text";
    const std::string tiny = TempPath("tiny.txt");
    // Two bytes are too few for the start of an index, and the listing answers -1 rather than
    // -3000.
    std::ofstream(tiny, std::ios::binary) << "ab";
    char missing[] = "/nonexistent/folder/none.idx";
    EXPECT_EQ(_HI_NEW_IDX_FILE(const_cast<char*>(other.c_str())), 0);
    EXPECT_EQ(_HI_NEW_IDX_FILE(missing), -2);
    EXPECT_EQ(_HI_INSERT_HELPFILE_LIST(missing), -2);
    EXPECT_EQ(_HI_INSERT_HELPFILE_LIST(const_cast<char*>(tiny.c_str())), -1);
    EXPECT_EQ(_HI_HIT_LIST(const_cast<char*>("ab"), const_cast<char*>(other.c_str()), 1, hits, 0),
              -3000);
    // A failed load leaves no index loaded to search.
    EXPECT_EQ(_HI_HIT_LIST(const_cast<char*>("ab"), const_cast<char*>(other.c_str()), 0, hits, 0),
              -33);
    EXPECT_EQ(_HI_HIT_LIST(const_cast<char*>("ab"), missing, 1, hits, 0), -2);
    // None of the failed searches may have written a row.
    EXPECT_TRUE(editor.Lines(hits).empty());
}

TEST(HelpIndexLibrary, RegistersItsFunctionsOnLoad) {
    // The editor has to be in place before the library is loaded and initialised, since
    // registration is recorded in it.
    stand_in::Editor& editor = stand_in::Editor::Reset();
    void* library = dlopen(NX_HLP_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The library's entry points are looked up by the names the loader uses, so a renamed or
    // unexported entry shows up as null here.
    auto init = reinterpret_cast<LibraryInitEntry>(dlsym(library, kLibraryInitEntry));
    auto exit = reinterpret_cast<LibraryExitEntry>(dlsym(library, kLibraryExitEntry));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(exit, nullptr);
    ASSERT_EQ(init(), 1);
    // Checked before the loop, which uses the same index for both lists; registration must follow
    // the order of kHelpPrototypes.
    ASSERT_EQ(editor.registered.size(), std::size(nxhlp::kHelpPrototypes));
    for (size_t i = 0; i < editor.registered.size(); ++i) {
        EXPECT_EQ(editor.registered[i].prototype, nxhlp::kHelpPrototypes[i]);
        // The version command is the one prototype expected to carry flags; the others register
        // with 0.
        const bool version =
            editor.registered[i].prototype == "_command void nxhlp:nxhlp_version()";
        EXPECT_EQ(editor.registered[i].flags, version ? 0x12 : 0) << i;
    }
    // dlsym needs the exact exported name, so a function that lost its C linkage would fail here
    // even though it is registered.
    for (const char* name : {"_HI_ADD_FILES", "_HI_INSERT_HELPFILE_LIST", "_HI_NEW_IDX_FILE",
                             "_HI_HIT_LIST", "NXHLP_VERSION", "_SAVESELDISP", "_RESTORESELDISP"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // Called through the loaded library, and its message must still arrive in this test's editor.
    reinterpret_cast<void (*)()>(dlsym(library, "NXHLP_VERSION"))();
    EXPECT_EQ(editor.messages, std::vector<std::string>{"nxhlp.dll 3.0 revision 1"});
    // This is the library's exit entry held in the local variable, not the C function that ends
    // the process. It must run before dlclose unmaps its code.
    exit();
    dlclose(library);
}

}  // namespace
