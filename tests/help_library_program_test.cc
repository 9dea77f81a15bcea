// The help library's class references and project file trees in the running program: a macro
// of the start module binds each function by its prototype and calls it, and the library
// reaches the program's arrays and tree control through the API library.
#include <cstring>
#include <string>
#include <vector>

#include "common/lstr.h"
#include "common/object_types.h"
#include "desktop/controls/tree/tree_state.h"
#include "desktop/frontend/text_width_export.h"
#include "desktop/objects/builtins/column_stop_builtins.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/exports/names_api.h"
#include "engine/macro/exports/variable_api.h"
#include "engine/macro/modules/dll_loader.h"
#include "engine/macro/testing/dll_loader_testing.h"
#include "ext/nxhlp/tests/class_file_builder.h"
#include "tests/control_program_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Checks a macro library's answers by driving it from C++ through the global variables of a small
// macro program. Its main procedure registers both prototypes, so it has to run before class_refs
// or fill_tree can call them. The tests fill the global arrays, start a procedure through Run, and
// read back the arrays or the nodes of the tree control. The numbers after the extern names, the
// call instructions and the prototypes must agree: 2 arguments for the class list, 11 for the
// project list, pushed in prototype order.
constexpr char kLibraryListing[] = R"lst(listing 1
entry defmain main
global rc
global result
global refs
global folders
global files
global infos
global filters
global pictures
extern _JavaGetClassRefList 2
extern _InsertProjectFileList 11
const kClassRefs "int nxhlp:_JavaGetClassRefList(NXPSZ pszClassFilename,NXHREFVAR hvarArray)"
const kProjectList "int nxhlp:_InsertProjectFileList(NXHREFVAR,NXHREFVAR,NXHREFVAR,NXHREFVAR,NXHREFVAR,NXPSZ,int,int,int,int,int)"

proc main params 1
body
    push_str kClassRefs
    register_dll_function 1
    push_str kProjectList
    register_dll_function 1
    push_short 0
    return
endproc

proc class_refs params 1
body
    push_var 0
    push_ref refs
    call 2 _JavaGetClassRefList
    store result
    push_short 0
    return
endproc

proc fill_tree params 2
body
    push_ref folders
    push_ref files
    push_ref infos
    push_ref filters
    push_ref pictures
    push_str ""
    push_short 0
    push_short 0
    push_var 0
    push_var 1
    push_short 0
    call 11 _InsertProjectFileList
    store result
    push_short 0
    return
endproc
)lst";

// Carries values between the tests and the macro program: globals are found by name, arrays
// written and read as lists of strings, and procedures run with a chosen window current.
class HelpLibraryProgram : public ControlProgramTest {
  protected:
    void SetUp() override {
        // Has to come before Launch, because the listing's main procedure already names functions
        // of the nxhlp library.
        SetDllFallbackDirectories({NX_TOOLS_DIR});
        Launch(kLibraryListing);
    }
    void TearDown() override {
        ControlProgramTest::TearDown();
        // The directory list is not part of the fixture, so it is emptied for the tests that
        // follow.
        SetDllFallbackDirectories({});
    }
    // Runs a procedure of the start module with the window current: what the library answered
    // it (kept in the global "result"); the call's own status must be 0.
    int32_t Run(WindowRecord* window, const char* name, std::vector<CallArgument> args) {
        // None of the arguments fill_tree passes names the tree, so the window is chosen here.
        SetCurrentWindow(window);
        // One test calls Run several times; the marker keeps an answer left from an earlier call
        // from being taken for a new 0 or 1.
        NXHVARSETI(Global("result"), kNotCalled);
        EXPECT_EQ(CallNameInWindow(*in, window->id, name, false, int32_t(args.size()), args.data()),
                  0);
        return NXHVARGETI(Global("result"));
    }
    static constexpr int32_t kNotCalled = -99999;
    // Two steps: the name gives an index in the names table, and the index gives the variable's
    // cell.
    static int Global(const char* name) { return NXGETVAR(NXFINDINDEX(name, kNameGlobal)); }
    static void SetTexts(const char* name, const std::vector<std::string>& texts) {
        const int cell = Global(name);
        // Writes elements from 0 upwards and removes none, so a shorter list would leave the old
        // tail in place.
        for (size_t i = 0; i < texts.size(); ++i)
            NXHVARSETZ(NXHVARARRAYEL(cell, int(i)), texts[i].c_str());
    }
    static std::string Text(int cell) {
        const lstr* text = NXHVARGETLSTR(cell);
        if (text == nullptr) return "<none>";
        // The text starts with a 4-byte length and its characters follow: "app/Main" is the number
        // 8, then 8 bytes from offset 4. Taking the length from there needs no terminating zero.
        int32_t size = 0;
        std::memcpy(&size, text, sizeof size);
        return std::string(reinterpret_cast<const char*>(text) + sizeof size, size_t(size));
    }
    static std::vector<std::string> Texts(const char* name) {
        const int cell = Global(name);
        std::vector<std::string> out;
        for (int i = 0; i < NXHVARARRAYLENGTH(cell); ++i) out.push_back(Text(NXHVARARRAYEL(cell, i)));
        return out;
    }
    WindowRecord* Editor() {
        WindowRecord* form = NewObject(kTypeForm, nullptr, 40, 40, 320, 260);
        EXPECT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
        return form;
    }
};

TEST_F(HelpLibraryProgram, AMacroListsTheClassesAClassFileRefersTo) {
    help_test::ClassFileBuilder b;
    const uint16_t main = b.Class(b.Utf8("app/Main"));
    const uint16_t object = b.Class(b.Utf8("java/lang/Object"));
    // In a class file a long constant takes two pool indexes. Placed before app/Util, it shows
    // that the reader still finds the entries behind it.
    b.Long(42);
    b.Class(b.Utf8("app/Util"));
    // Built before the damaged entry is added; the builder keeps its entries, so the second file
    // holds these and the bad one.
    const std::string good = dir.Write("Main.class", b.Build(main, object));
    b.Class(700);  // a name index outside the pool
    const std::string bad = dir.Write("Bad.class", b.Build(main, object));
    WindowRecord* form = Editor();

    const CallArgument good_arg{kArgZText, 0, good.c_str()};
    ASSERT_EQ(Run(form, "class_refs", {good_arg}), 0);
    // The last three names are the pool's class entries in order. app/Main stands once more in
    // front, so the list may repeat a name.
    EXPECT_EQ(Texts("refs"), (std::vector<std::string>{"app/Main", "app/Main", "java/lang/Object",
                                                       "app/Util"}));
    // A damaged pool answers 1 and leaves the array as it was; a missing file its error.
    const CallArgument bad_arg{kArgZText, 0, bad.c_str()};
    EXPECT_EQ(Run(form, "class_refs", {bad_arg}), 1);
    EXPECT_EQ(Texts("refs").size(), 4u);
    const std::string missing = dir.File("missing.class");
    const CallArgument missing_arg{kArgZText, 0, missing.c_str()};
    EXPECT_LT(Run(form, "class_refs", {missing_arg}), 0);
}

TEST_F(HelpLibraryProgram, AMacroFillsAProjectTreeUnderFilteredFolders) {
    WindowRecord* form = Editor();
    WindowRecord* tree = NewObject(kTypeTree, form, 20, 20, 260, 200);
    ASSERT_EQ(CreateObjectWindow(*in, tree, form, kWindowChild), 0);
    ASSERT_NE(TreeStateOf(tree), nullptr);
    SetTexts("folders", {"Code", "A files", "Other"});
    SetTexts("files", {"/p/a.c", "/p/b.h", "/p/readme", "/p/a.txt"});
    SetTexts("infos", {"code-info", "a-info", "other-info"});
    // Folders, infos and filters belong together by index, and a semicolon separates alternative
    // patterns. Patterns are held against the file name, not the path: "a*" takes /p/a.c. That
    // file is already under Code and appears again under A files, while "*.*" gets only readme,
    // which has no dot.
    SetTexts("filters", {"*.c;*.h", "a*", "*.*"});
    NXHVARSETI(NXHVARARRAYEL(Global("pictures"), 0), 0);
    // The two integers become the ninth and tenth arguments of the library function.
    ASSERT_EQ(Run(tree, "fill_tree", {{kArgInt, 0, nullptr}, {kArgInt, 0, nullptr}}), 0);

    // Each folder with the files its filter takes; "*.*" only those no folder took before.
    const TreeState* s = TreeStateOf(tree);
    std::vector<std::string> shape;
    // Folders are the root's children and files are theirs. A file's caption is its name, a tab
    // and its path; a folder's info is read from the variable cell in user_info.
    for (const TreeNode* folder = s->root->first_child; folder != nullptr; folder = folder->next) {
        std::string line = std::string(folder->caption) + " [" + Text(folder->user_info) + "]:";
        for (const TreeNode* f = folder->first_child; f != nullptr; f = f->next)
            line += " " + std::string(f->caption);
        shape.push_back(line);
    }
    EXPECT_EQ(shape, (std::vector<std::string>{
                         "Code [code-info]: a.c\t/p/a.c b.h\t/p/b.h",
                         "A files [a-info]: a.c\t/p/a.c a.txt\t/p/a.txt",
                         "Other [other-info]: readme\t/p/readme"}));
    // Column 0 holds the widest name with room to spare.
    int32_t width = 0;
    ASSERT_EQ(NXCOLWIDTHGET(tree->id, 0, &width), 0);
    const int32_t one_pixel = PixelsToTwipsX(kScaleModeTwips, 1);  // kept in pixels
    // The width is stored in whole pixels, so reading it back in twips can lose part of one. With
    // 15 twips to a pixel, 412 would come back as 405.
    EXPECT_GE(width, NXQTEXTWIDTH(tree->id, "readme", -1) + 200 - one_pixel);

    // Empty lists add nothing.
    NXHVARMAKEEMPTY(Global("files"));
    // The folders array still holds its three names; only files is empty.
    ASSERT_EQ(Run(tree, "fill_tree", {{kArgInt, 0, nullptr}, {kArgInt, 0, nullptr}}), 0);
    int folders = 0;
    for (const TreeNode* f = s->root->first_child; f != nullptr; f = f->next) ++folders;
    // The three folders of the first run remain; adding them again would give 6.
    EXPECT_EQ(folders, 3);
}

}  // namespace
