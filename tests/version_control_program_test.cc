// libnxvcs.so in the running program: a macro loads the library, asks for lock states of a
// server tree and lists its lock file into the editor's buffer through the real engine's binding
// and argument marshalling; its version command binds as a command of the library; and a work
// file is checked in, labelled and checked out again by its label, then deleted, recovered and
// purged. A buffer that shows a work file shows what a check-in (expanded keywords) and a merge
// wrote into the file, with its cursor on the same line; a buffer with unsaved typing keeps it.
// With the default macros: the library's questions reach message boxes and forms, its messages
// the message line as they stand, and its "merge" and "diff" commands run the library's merge
// and difference engine; the engine's start made the hidden view of temporary buffers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/command_words.h"
#include "common/property_numbers.h"
#include "common/tests/temp_dir.h"
#include "desktop/controls/controls_install.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/program_session.h"
#include "desktop/objects/editor/temp_view_export.h"
#include "desktop/objects/object_model_install.h"
#include "desktop/objects/properties/property_api.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/cursor/text_at_cursor.h"
#include "engine/editing/files/edit_command.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/view_id.h"
#include "engine/editing/windows/window_close.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/commands/command_line.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/exports/macro_bridge_exports.h"
#include "engine/macro/exports/names_api.h"
#include "engine/macro/exports/variable_api.h"
#include "engine/macro/testing/dll_loader_testing.h"
#include "tests/default_macros_fixture.h"
#include "tests/program_launch.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"
#include "winsys/tests/winsys_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// The buffers the editor has (hidden ones included).
int32_t BufferCount() {
    int32_t count = 0;
    for (int32_t id = 1; id < 1000; ++id) count += IsBufferIdValid(id) ? 1 : 0;
    return count;
}

std::string BufferNames() {
    std::string names;
    for (int32_t id = 1; id < 1000; ++id) {
        if (!IsBufferIdValid(id)) continue;
        char name[1024] = {};
        NXBUFGETNAME(id, name, sizeof name, nullptr);
        names += std::string(" [") + name + "]";
    }
    return names;
}

// The button the test of a question form presses (1 for the first; 0 closes the form), and the
// captions of the form and its controls in order.
int32_t g_pressed_button = 1;
std::vector<std::string> g_form_texts;

std::string Caption(int32_t object) {
    char text[512] = {};
    object_api::NXPROPGETZ(object, kPropCaption, text, sizeof text, nullptr);
    return text;
}

// When a form becomes modal: notes its captions and, once its run has begun, presses button
// g_pressed_button as a click does (its click command with the button current), or closes the
// form with Esc.
void AnswerForm(int32_t entering, int32_t, uint32_t form, const char*) {
    if (entering != 1) return;
    g_form_texts.push_back(Caption(int32_t(form)));
    std::vector<int32_t> buttons;
    const int32_t first = object_api::NXPROPGETI(int32_t(form), kPropFirstChild);
    for (int32_t child = first; child > 0;) {
        g_form_texts.push_back(Caption(child));
        if (object_api::NXPROPGETI(child, kPropObjectType) == 5) buttons.push_back(child);
        child = object_api::NXPROPGETI(child, kPropNextSibling);
        if (child == first) break;
    }
    if (g_pressed_button == 0) {
        winsys::KeyEvent esc;
        esc.virtualKey = winsys::VK_ESC;
        winsys::InjectKey(esc);
        esc.release = true;
        winsys::InjectKey(esc);
        return;
    }
    // A click in the middle of the button: queued now, taken by the form's modal loop.
    const WindowRecord* button = GetWindowRecord(buttons.at(size_t(g_pressed_button) - 1));
    const winsys::Hwnd hwnd = winsys::Hwnd(button->client_handle);
    winsys::Rect rect;
    winsys::QueryWindowRect(hwnd, &rect);
    const winsys::Point middle{(rect.left + rect.right) / 2, (rect.bottom + rect.top) / 2};
    winsys::PostMsg(hwnd, winsys::WM_BUTTON1DOWN, winsys::PointParam(middle), 0);
    winsys::PostMsg(hwnd, winsys::WM_BUTTON1UP, winsys::PointParam(middle), 0);
}

// The start module: `vc_run` loads the library, calls its functions (the version command first:
// a call that does not bind ends the macro before any result is kept) and keeps their results
// in globals; `main` does nothing, so the test sets the environment first.
std::string StartListing(const std::string& root) {
    return R"(listing 1
entry defmain main
global st_mine
global st_none
global st_listing
extern VCGetFileStatus 3
extern VCInsertLockFileList 9
extern nxvcs_version 0
extern VCCheckIn 4
extern VCCheckOut 7
extern VCLabelArchive 4
global st_in
global st_label
global st_out
extern VCCreateDir 2
extern VCDeleteArchive 2
extern VCRecoverArchive 2
extern VCPurgeArchives 1
global st_made
global st_deleted
global st_recovered
global st_purged
proc main params 1
body
    push_short 0
    return
endproc
proc vc_run command
body
    push_str "nxvcs"
    load_dll 1
    call 0 nxvcs_version
    push_str ")" + root + R"(p/a.c"
    push_short 0
    push_short 0
    call 3 VCGetFileStatus
    store st_mine
    push_str ")" + root + R"(p/b.c"
    push_short 0
    push_short 0
    call 3 VCGetFileStatus
    store st_none
    push_str ")" + root + R"(p"
    push_str "*"
    push_short 1
    push_short 0
    push_short 10
    push_short 11
    push_short 12
    push_short 13
    push_short 7
    call 9 VCInsertLockFileList
    store st_listing
    return_void
endproc
proc vc_life command
body
    push_str ")" + root + R"(../work/p/c.c"
    push_str "made by a macro"
    push_short 64
    push_str ""
    call 4 VCCheckIn
    store st_in
    push_str ")" + root + R"(p/c.c"
    push_str "REL 1"
    push_str "labelled"
    push_short 0
    call 4 VCLabelArchive
    store st_label
    push_str ")" + root + R"(../work/p/c.c"
    push_str ""
    push_short 4
    push_short 0
    push_str ""
    push_str ")" + root + R"(../out"
    push_str "rel 1"
    call 7 VCCheckOut
    store st_out
    return_void
endproc
proc vc_admin command
body
    push_str ")" + root + R"(q/"
    push_str "a new folder"
    call 2 VCCreateDir
    store st_made
    push_str ")" + root + R"(p/c.c"
    push_str "gone"
    call 2 VCDeleteArchive
    store st_deleted
    push_str ")" + root + R"(p/c.c"
    push_str "back"
    call 2 VCRecoverArchive
    store st_recovered
    push_str ")" + root + R"(p/c.c"
    push_str ""
    call 2 VCDeleteArchive
    store st_purged
    push_str ")" + root + R"(p/c.c"
    call 1 VCPurgeArchives
    store st_purged
    return_void
endproc
)";
}

// The start module of the reload test: `vc_in` checks the work file in and keeps it locked,
// `vc_other` checks in another user's work file without a lock; the editor commands a check-in runs
// are stand-ins: "merge" copies a prepared merge result to the update file, every question is
// answered Yes, "diff" shows nothing.
std::string ReloadListing(const std::string& work, const std::string& other_work,
                          const std::string& merged, const std::string& update) {
    return R"(listing 1
entry defmain main
global st_in
global st_other
global st_copied
extern VCCheckIn 4
proc main params 1
body
    push_short 0
    return
endproc
proc vc_in command
body
    push_str "nxvcs"
    load_dll 1
    push_str ")" +
           work + R"("
    push_str "a version"
    push_short 72
    push_str ""
    call 4 VCCheckIn
    store st_in
    return_void
endproc
proc vc_other command
body
    push_str ")" +
           other_work + R"("
    push_str "another user's version"
    push_short 64
    push_str ""
    call 4 VCCheckIn
    store st_other
    return_void
endproc
proc merge command
body
    push_str ")" +
           merged + R"("
    push_str ")" +
           update + R"("
    copy_file 2
    store st_copied
    return_void
endproc
proc cmd_message_box_ync command
body
    push_short 6
    return
endproc
proc diff command
body
    return_void
endproc
)";
}

class VersionControlInTheProgram : public ProgramTest {
  protected:
    int32_t Global(const char* name) {
        const int32_t index = NXFINDINDEX(name, kNameGlobal);
        EXPECT_GT(index, 0) << name;
        return NXHVARGETI(NXGETVAR(index));
    }
    std::string Text() {
        std::string text(4096, '\0');
        const int n = NXGETTEXT(0, int32_t(text.size()) - 1, 0, text.data());
        text.resize(n > 0 ? size_t(n) : 0);
        return text;
    }
};

TEST_F(VersionControlInTheProgram, AMacroReadsLockStatesAndListsTheLockFile) {
    InstallObjectModel();
    const std::string root = dir.File("server/");
    mkdir(root.c_str(), 0777);
    mkdir((root + "p").c_str(), 0777);
    const std::string a_line = "a.c\x02" "01/01/2026 10:00\x02" "x\x02" "y";
    std::ofstream(root + "p/nxlocks.nrv", std::ios::binary)
        << a_line << "\n\tCV:2\n\t2\t0\tBOB\t/w/\t01/02/2026 11:00\nb.c\x02t\x02x\x02y\n\tCV:1\n";
    const std::string listing = StartListing(root);
    ASSERT_NO_FATAL_FAILURE(LaunchFrom(listing.c_str()));
    DrainMessages();
    for (const auto& [name, value] : {std::pair<const char*, std::string>{"NORVEXBIN", NX_TEST_EXTENSION_DIR},
                                      {"KESTOUSERID", "bob"},
                                      {"KESTOSERVERDIR", root}}) {
        ASSERT_EQ(SetEnvValue(EngineEnvironment(), name, value.c_str()), 0);
    }
    ASSERT_NE(CurrentWindow(), nullptr);
    ASSERT_EQ(NXLOADFILES(("+t " + dir.File("listing.txt")).c_str()), 0);  // the listing's buffer
    ExecuteCommandInWindow(*session.in, CurrentWindow()->id, "vc_run", 0, true);
    DrainMessages();

    EXPECT_EQ(Global("st_mine"), -4005);
    EXPECT_EQ(Global("st_none"), -4006);
    EXPECT_EQ(Global("st_listing"), 1);
    EXPECT_NE(Text().find(" 7      13   :" + a_line), std::string::npos) << Text();
    EXPECT_NE(Text().find(" 7      10   :b.c"), std::string::npos) << Text();

    // The life of an archive: a work file checked in, labelled, checked out by its label.
    mkdir(dir.File("work").c_str(), 0777);
    mkdir(dir.File("work/p").c_str(), 0777);
    std::ofstream(dir.File("work/p/c.c"), std::ios::binary) << "int c;\n";
    ASSERT_EQ(SetEnvValue(EngineEnvironment(), "KESTOUSERDIR", dir.File("work/").c_str()), 0);
    ExecuteCommandInWindow(*session.in, CurrentWindow()->id, "vc_life", 0, true);
    DrainMessages();
    EXPECT_EQ(Global("st_in"), 0);
    EXPECT_EQ(Global("st_label"), 0);
    EXPECT_EQ(Global("st_out"), 0);
    std::ifstream out(dir.File("out/c.c"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), "int c;\n");
    std::ifstream copy(root + "p/c.c", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "int c;\n");
    copy.close();

    // ... then a folder created beside it, the archive deleted, recovered, deleted and purged.
    ExecuteCommandInWindow(*session.in, CurrentWindow()->id, "vc_admin", 0, true);
    DrainMessages();
    EXPECT_EQ(Global("st_made"), 0);
    EXPECT_EQ(Global("st_deleted"), 0);
    EXPECT_EQ(Global("st_recovered"), 0);
    EXPECT_EQ(Global("st_purged"), 0);
    struct stat info {};
    EXPECT_EQ(stat((root + "q").c_str(), &info), 0);
    EXPECT_NE(stat((root + "p/c.c").c_str(), &info), 0);
    EXPECT_NE(stat((root + "p/nxdelta/c.c").c_str(), &info), 0);
}

TEST_F(VersionControlInTheProgram, ABufferShowsWhatCheckInAndMergeWroteIntoItsFile) {
    InstallObjectModel();
    const std::string root = dir.File("server/");
    for (const char* folder : {"server", "server/p", "work", "work/p", "ann", "ann/p", "tmp"}) {
        mkdir(dir.File(folder).c_str(), 0777);
    }
    const std::string work = dir.File("work/p/c.c");
    std::ofstream(work, std::ios::binary) << "int a;\n/* $Revision: $ */\nint b;\nint c;\nint d;\n";
    // What the merge gives: another user's version 2 and this user's new line; its keyword
    // already reads as the check-in of version 3 expands it, so only the merge changes the file.
    const std::string merged_text =
        "int a;\n/* $Revision: 3 $ */\nint b2;\nint c;\nint d;\nint e;\n";
    std::ofstream(dir.File("merged.c"), std::ios::binary) << merged_text;
    const std::string ann_work = dir.File("ann/p/c.c");
    const std::string listing =
        ReloadListing(work, ann_work, dir.File("merged.c"), dir.File("tmp/c.0"));
    ASSERT_NO_FATAL_FAILURE(LaunchFrom(listing.c_str()));
    DrainMessages();
    auto set_user = [&](const char* user, const char* work_root) {
        for (const auto& [name, value] :
             {std::pair<const char*, std::string>{"NORVEXBIN", NX_TEST_EXTENSION_DIR},
              {"KESTOUSERID", user},
              {"KESTOSERVERDIR", root},
              {"KESTOUSERDIR", dir.File(work_root)},
              {"TEMP", dir.File("tmp/")}}) {
            ASSERT_EQ(SetEnvValue(EngineEnvironment(), name, value.c_str()), 0);
        }
    };
    set_user("bob", "work/");
    ASSERT_NE(CurrentWindow(), nullptr);
    ASSERT_EQ(NXLOADFILES(work.c_str()), 0);
    object_api::NXPROPSETI(0, kPropLineNumber, 4);
    const int32_t window = CurrentWindow()->id;

    // The check-in writes the expanded keyword into the file: the buffer shows it.
    ExecuteCommandInWindow(*session.in, window, "vc_in", 0, true);
    DrainMessages();
    EXPECT_EQ(Global("st_in"), 0);
    EXPECT_EQ(Text(), "int a;\n/* $Revision: 1 $ */\nint b;\nint c;\nint d;\n");
    EXPECT_EQ(object_api::NXPROPGETI(0, kPropLineNumber), 4);

    // Another user checks in version 2; this user's next check-in merges it into the work file
    // first, and the buffer shows the merged text.
    std::ofstream(ann_work, std::ios::binary)
        << "int a;\n/* $Revision: 1 $ */\nint b2;\nint c;\nint d;\n";
    set_user("ann", "ann/");
    ExecuteCommandInWindow(*session.in, window, "vc_other", 0, true);
    DrainMessages();
    EXPECT_EQ(Global("st_other"), 0);
    set_user("bob", "work/");
    ExecuteCommandInWindow(*session.in, window, "vc_in", 0, true);
    DrainMessages();
    EXPECT_EQ(Global("st_in"), 0);
    EXPECT_EQ(Global("st_copied"), 0);
    EXPECT_EQ(Text(), merged_text);
    EXPECT_EQ(object_api::NXPROPGETI(0, kPropLineNumber), 4);
    std::ifstream copy(root + "p/c.c", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), merged_text);
    copy.close();

    // Typing that was never saved is never thrown away: the check-in rewrites the file (its
    // keyword was changed on disk), the buffer keeps the typed text.
    ASSERT_EQ(NXINSERTLINE("typed", 5), 0);
    const std::string typed = Text();
    std::ofstream(work, std::ios::binary | std::ios::trunc)
        << "int a;\n/* $Revision: 9 $ */\nint h;\n";
    ExecuteCommandInWindow(*session.in, window, "vc_in", 0, true);
    DrainMessages();
    EXPECT_EQ(Global("st_in"), 0);
    std::ifstream rewritten(work, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(rewritten), {}),
              "int a;\n/* $Revision: 4 $ */\nint h;\n");
    EXPECT_EQ(Text(), typed);
}

// The library in the program as a user starts it: the default start macros with a few test
// commands added that call the library. Its messages and questions reach real message boxes
// (answered by the test), and the answer given is the answer the library acts on.
class VersionControlWithTheDefaultMacros : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        InstallObjectModel();
        InstallControls();  // as nx does: the forms the macros make have windows
        SetDllFallbackDirectories({NX_TOOLS_DIR});  // the API library the macros bind
        root = dir.File("server/");
        mkdir(root.c_str(), 0777);
        std::ifstream in(NX_START_LISTING, std::ios::binary);
        std::stringstream listing;
        listing << in.rdbuf() << TestCommands();
        ASSERT_NO_FATAL_FAILURE(LaunchFrom(listing.str().c_str()));
        DrainMessages();
        for (const auto& [name, value] :
             {std::pair<const char*, std::string>{"NORVEXBIN", NX_TEST_EXTENSION_DIR},
              {"KESTOUSERID", "bob"},
              {"KESTOSERVERDIR", root},
              {"KESTOUSERDIR", dir.File("work/")}}) {
            ASSERT_EQ(SetEnvValue(EngineEnvironment(), name, value.c_str()), 0);
        }
        default_macros::ForgetBoxesAndAnswers();
        NXCALLBACKSET(0, kHookMessageBox, reinterpret_cast<void*>(&default_macros::AnswerBox));
    }
    void TearDown() override {
        NXCALLBACKSET(0, kHookMessageBox, nullptr);
        ProgramTest::TearDown();
        SetDllFallbackDirectories({});
    }
    // `vc_folder` makes the folder "q" and deletes it; `vc_purge` purges it, which asks first;
    // `vc_listing` lists the differences of a.txt and b.txt in a buffer of their own.
    std::string TestCommands() const {
        return R"(
extern VCCreateDir 2
extern VCDeleteArchive 2
extern VCPurgeArchives 1
extern VCCheckIn 4
extern dlltest 3
global st_listing
global st_in
global st_made
global st_deleted
global st_purged
proc vc_folder command
body
    push_str "nxvcs"
    load_dll 1
    push_str ")" +
               root + R"(q/"
    push_str "a new folder"
    call 2 VCCreateDir
    store st_made
    push_str ")" +
               root + R"(q/"
    push_str "gone"
    call 2 VCDeleteArchive
    store st_deleted
    return_void
endproc
proc vc_listing command locals 4
body
    ; 16, 17: the view of a.txt and the one before; 18, 19: b.txt's
    push_str "nxvcs"
    load_dll 1
    push_str ")" +
               dir.File("a.txt") + R"("
    push_ref 16
    push_ref 17
    call 3 _open_temp_view
    drop
    push_str ")" +
               dir.File("b.txt") + R"("
    push_ref 18
    push_ref 19
    call 3 _open_temp_view
    drop
    push_var 16
    push_var 18
    push_short 0x20
    push_short 0
    push_short 0
    push_short 0
    push_str "listing.dif"
    push_short 0
    push_ref st_listing
    push_short 0
    push_short 0
    push_short 0
    call 12 Diff
    push_var 17
    activate_view 1
    return_void
endproc
proc vc_check_in command
body
    push_str "nxvcs"
    load_dll 1
    push_str ")" +
               dir.File("work/p/c.c") + R"("
    push_str "a version"
    push_short 72
    push_str ""
    call 4 VCCheckIn
    store st_in
    return_void
endproc
proc vc_other command
body
    push_str ")" +
               dir.File("ann/p/c.c") + R"("
    push_str "another user's version"
    push_short 64
    push_str ""
    call 4 VCCheckIn
    store st_in
    return_void
endproc
proc vc_say command
body
    push_str "nxvcs"
    load_dll 1
    push_short 1
    push_short 0
    push_short 0
    call 3 dlltest
    drop
    return_void
endproc
proc vc_purge command
body
    push_str ")" +
               root + R"(q/"
    call 1 VCPurgeArchives
    store st_purged
    return_void
endproc
)";
    }
    int32_t Global(const char* name) {
        const int32_t index = NXFINDINDEX(name, kNameGlobal);
        EXPECT_GT(index, 0) << name;
        return NXHVARGETI(NXGETVAR(index));
    }
    std::string Text() {
        std::string text(4096, '\0');
        const int n = NXGETTEXT(0, int32_t(text.size()) - 1, 0, text.data());
        text.resize(n > 0 ? size_t(n) : 0);
        return text;
    }
    void Run(const char* command) {
        ExecuteCommandInWindow(*session.in, CurrentWindow()->id, command, 0, true);
        DrainMessages();
    }

    std::string root;
};

TEST_F(VersionControlWithTheDefaultMacros, TheLibrarysQuestionIsAnsweredByTheUser) {
    ASSERT_NE(CurrentWindow(), nullptr);
    Run("vc_folder");
    ASSERT_EQ(Global("st_made"), 0);
    ASSERT_EQ(Global("st_deleted"), 0);
    const std::string question = "Are you sure that you wish to permanently delete '" + root +
                                 "q/' including all archives and subdirectories?";
    struct stat info {};

    // No: the folder stays.
    default_macros::g_answer = 7;
    Run("vc_purge");
    EXPECT_EQ(Global("st_purged"), 1);
    ASSERT_FALSE(default_macros::g_boxes.empty());
    EXPECT_EQ(default_macros::g_boxes.back(), question);
    EXPECT_EQ(stat((root + "q").c_str(), &info), 0);

    // Yes: it is purged.
    default_macros::g_answer = 6;
    default_macros::g_boxes.clear();
    Run("vc_purge");
    EXPECT_EQ(Global("st_purged"), 0);
    ASSERT_EQ(default_macros::g_boxes.size(), 1u);
    EXPECT_EQ(default_macros::g_boxes.back(), question);
    EXPECT_NE(stat((root + "q").c_str(), &info), 0);
}

// The message box commands take their text as the library writes it: one quoted word, in which
// quotes and backslashes are escaped.
TEST_F(VersionControlWithTheDefaultMacros, MessageBoxCommandsShowTheTextOfTheirWord) {
    ASSERT_NE(CurrentWindow(), nullptr);
    const std::vector<std::string> texts = {"plain",     "",     "a \"quoted\" name", "C:\\dir\\",
                                            "x\\y\\\\z", "\\\"", "two\nlines"};
    for (const std::string& text : texts) {
        default_macros::g_boxes.clear();
        default_macros::g_answer = 6;
        EXPECT_EQ(ExecuteCommandInWindow(*session.in, CurrentWindow()->id,
                                         "cmd_message_box_ync " + QuoteCommandWord(text), 0, true),
                  6)
            << text;
        default_macros::g_answer = 2;
        EXPECT_EQ(ExecuteCommandInWindow(*session.in, CurrentWindow()->id,
                                         "cmd_message_box_ync " + QuoteCommandWord(text), 0, true),
                  2)
            << text;
        ExecuteCommandInWindow(*session.in, CurrentWindow()->id,
                               "cmd_message_box " + QuoteCommandWord(text), 0, true);
        DrainMessages();
        EXPECT_EQ(default_macros::g_boxes, std::vector<std::string>(3, text)) << text;
    }
}

// A difference listing is written into a buffer of its own, made in the hidden view, and its
// buffer id comes back in the global the macro passed by reference: no view is refused on the
// way.
TEST_F(VersionControlWithTheDefaultMacros,
       ADifferenceListingIsWrittenInTheRunningProgram) {
    ASSERT_NE(CurrentWindow(), nullptr);
    std::ofstream(dir.File("a.txt"), std::ios::binary) << "one\ntwo\nthree\n";
    std::ofstream(dir.File("b.txt"), std::ios::binary) << "one\n2\nthree\nfour\n";
    Run("vc_listing");
    const int32_t listing = Global("st_listing");
    ASSERT_GT(listing, 0);
    ASSERT_EQ(NXLOADFILES(("+q +bi " + std::to_string(listing)).c_str()), 0);
    EXPECT_EQ(Text(), "one\n+2\n-two\nthree\n+four\n");
    for (const std::string& box : default_macros::g_boxes)
        EXPECT_EQ(box.find("Invalid argument"), std::string::npos) << box;
}

// The engine's start made the hidden view -9 (in the system window), where temporary buffers
// are made: a temporary view is made there, not in the user's window.
TEST_F(VersionControlWithTheDefaultMacros, TheStartMadeTheHiddenViewOfTemporaryBuffers) {
    std::ofstream(dir.File("user.txt"), std::ios::binary) << "the user's text\n";
    Run(("edit " + dir.File("user.txt")).c_str());
    ASSERT_NE(CurrentWindow(), nullptr);
    WindowRecord* user = CurrentWindow();
    ASSERT_NE(user->id, kSystemWindowId);
    PositionRecord* user_view = user->current_view;
    int temp = 0, previous = 0;
    ASSERT_EQ(NXCREATETEMPVIEW(0, &temp, &previous), 0);
    EXPECT_EQ(previous, QueryWindowViewId(user));
    EXPECT_EQ(CurrentWindow()->id, kSystemWindowId);
    EXPECT_EQ(user->current_view, user_view);
    EXPECT_EQ(user_view->window_next, user_view) << "the user's window got no view";
    ASSERT_EQ(NXACTIVATEVIEW(-9), 0);
    EXPECT_EQ(CurrentWindow()->id, kSystemWindowId);
    EXPECT_EQ(NXQUITVIEW(), 0);
    EXPECT_EQ(NXACTIVATEVIEW(-9), 0) << "view -9 is never closed";
}

// A library message on the message line shows its text as it is: quotes, backslashes, blanks.
TEST_F(VersionControlWithTheDefaultMacros, ALibraryMessageOnTheMessageLineKeepsItsText) {
    ASSERT_NE(CurrentWindow(), nullptr);
    const std::string line = "a \"quoted\" C:\\dir\\ name";
    std::ofstream(dir.File("say.txt"), std::ios::binary) << line << "\n";
    Run(("edit " + dir.File("say.txt")).c_str());
    Run("vc_say");
    EXPECT_EQ(std::string(MessageLine().current.get()->view()), "szTemp=" + line);
}

// "merge" merges three files through the library into a fourth; open buffers of them stay as
// they were, and no buffer of the merge is left. A conflict is written between marker lines.
TEST_F(VersionControlWithTheDefaultMacros, TheMergeCommandMergesThreeFilesIntoAFourth) {
    ASSERT_NE(CurrentWindow(), nullptr);
    mkdir(dir.File("a b").c_str(), 0777);
    const std::string base = dir.File("a b/base.c"), newest = dir.File("newest.c"),
                      work = dir.File("work.c"), out = dir.File("a b/out.c");
    std::ofstream(base, std::ios::binary) << "one\ntwo\nthree\nfour\n";
    std::ofstream(newest, std::ios::binary) << "one\n2\nthree\nfour\n";
    std::ofstream(work, std::ios::binary) << "one\ntwo\nthree\nfour\nfive\n";
    Run(("edit " + work).c_str());
    ASSERT_NE(CurrentWindow()->id, kSystemWindowId);
    ASSERT_EQ(NXINSERTLINE("typed", 5), 0);
    const std::string shown = Text();
    const int32_t buffers = BufferCount();
    const std::string command = "merge " + QuoteCommandWord(base) + " " +
                                QuoteCommandWord(newest) + " " + QuoteCommandWord(work) + " " +
                                QuoteCommandWord(out);
    EXPECT_EQ(ExecuteCommandInWindow(*session.in, CurrentWindow()->id, command, 0, true), 0);
    DrainMessages();
    EXPECT_EQ(default_macros::ReadFile(out), "one\n2\nthree\nfour\nfive\n");
    EXPECT_EQ(std::string(MessageLine().current.get()->view()),
              "Merged into " + out + ": 0 conflicts");
    EXPECT_EQ(Text(), shown) << "the open buffer of the work file is not changed";
    EXPECT_EQ(BufferCount(), buffers) << "the merge's buffers are gone";
    EXPECT_EQ(default_macros::ReadFile(work), "one\ntwo\nthree\nfour\nfive\n");

    // Both changed line 2: a conflict, both versions between the markers.
    std::ofstream(work, std::ios::binary | std::ios::trunc) << "one\nII\nthree\nfour\n";
    EXPECT_EQ(ExecuteCommandInWindow(*session.in, CurrentWindow()->id, command, 0, true), 0);
    DrainMessages();
    EXPECT_EQ(default_macros::ReadFile(out),
              "one\n******* Conflict 1\n******* File 1 " + newest + "\n2\n******* File 2 " +
                  work + "\nII\n******* End Conflict *******\nthree\nfour\n");
    EXPECT_EQ(std::string(MessageLine().current.get()->view()),
              "Merged into " + out + ": 1 conflict");
    EXPECT_EQ(BufferCount(), buffers);

    // A missing file is told and nothing is written.
    std::remove(out.c_str());
    EXPECT_NE(ExecuteCommandInWindow(*session.in, CurrentWindow()->id,
                                     "merge " + QuoteCommandWord(dir.File("none.c")) + " " +
                                         QuoteCommandWord(newest) + " " + QuoteCommandWord(work) +
                                         " " + QuoteCommandWord(out),
                                     0, true),
              0);
    DrainMessages();
    EXPECT_EQ(std::string(MessageLine().current.get()->view()),
              "Unable to merge into " + out + ": cannot read " + dir.File("none.c"));
    struct stat info {};
    EXPECT_NE(stat(out.c_str(), &info), 0);
    EXPECT_EQ(BufferCount(), buffers);
}

// "diff" shows the listing of two files in a window of its own; the files' buffers go again.
// The names travel as the library writes them (quoted, a backslash escaped) and hold a blank
// and a backslash.
TEST_F(VersionControlWithTheDefaultMacros, TheDiffCommandShowsAListingInAWindowOfItsOwn) {
    std::ofstream(dir.File("a\\b.txt"), std::ios::binary) << "one\ntwo\nthree\n";
    std::ofstream(dir.File("b\\c d.txt"), std::ios::binary) << "one\n2\nthree\nfour\n";
    Run(("edit " + dir.File("a\\b.txt")).c_str());
    const int32_t user_window = CurrentWindow()->id;
    const int32_t buffers = BufferCount();
    const std::string command =
        "diff -r1 " + QuoteCommandWord(dir.File("a\\b.txt")) + " " + QuoteCommandWord(dir.File("b\\c d.txt"));
    EXPECT_EQ(ExecuteCommandInWindow(*session.in, user_window, command, 0, true), 0);
    DrainMessages();
    const int32_t first_listing = CurrentWindow()->id;
    ASSERT_NE(first_listing, user_window);
    EXPECT_EQ(Text(), "one\n+2\n-two\nthree\n+four\n");
    EXPECT_EQ(BufferCount(), buffers + 1) << "only the listing is left" << BufferNames();
    // Again, after the first file changed: a new listing, in the window of the first.
    std::ofstream(dir.File("a\\b.txt"), std::ios::binary | std::ios::trunc) << "one\n2\nthree\n";
    EXPECT_EQ(ExecuteCommandInWindow(*session.in, user_window, command, 0, true), 0);
    DrainMessages();
    EXPECT_EQ(CurrentWindow()->id, first_listing);
    EXPECT_EQ(Text(), "one\n2\nthree\n+four\n");
    // A file that does not exist is told.
    EXPECT_NE(ExecuteCommandInWindow(*session.in, user_window,
                                     "diff " + dir.File("none.txt") + " " + dir.File("a\\b.txt"), 0,
                                     true),
              0);
    DrainMessages();
    EXPECT_EQ(std::string(MessageLine().current.get()->view()),
              "Unable to compare " + dir.File("none.txt") + " and " + dir.File("a\\b.txt"));
    EXPECT_EQ(BufferCount(), buffers + 2);
}

// A check-in after another user's check-in runs the default macros' "merge", offers the
// differences ("diff -r1", shown in a window of its own) and checks the merged text in.
TEST_F(VersionControlWithTheDefaultMacros, ACheckInMergesAnotherUsersVersionAndShowsTheDifferences) {
    ASSERT_NE(CurrentWindow(), nullptr);
    for (const char* folder : {"work", "work/p", "ann", "ann/p", "tmp"}) {
        mkdir(dir.File(folder).c_str(), 0777);
    }
    ASSERT_EQ(SetEnvValue(EngineEnvironment(), "TEMP", dir.File("tmp/").c_str()), 0);
    std::ofstream(dir.File("user.txt"), std::ios::binary) << "the user's text\n";
    const std::string work = dir.File("work/p/c.c");
    std::ofstream(work, std::ios::binary) << "int a;\nint b;\nint c;\nint d;\n";
    default_macros::g_answer = 6;
    Run("vc_check_in");  // version 1, kept locked
    ASSERT_EQ(Global("st_in"), 0);
    std::ofstream(dir.File("ann/p/c.c"), std::ios::binary) << "int a;\nint b2;\nint c;\nint d;\n";
    ASSERT_EQ(SetEnvValue(EngineEnvironment(), "KESTOUSERID", "ann"), 0);
    ASSERT_EQ(SetEnvValue(EngineEnvironment(), "KESTOUSERDIR", dir.File("ann/").c_str()), 0);
    Run("vc_other");  // version 2
    ASSERT_EQ(Global("st_in"), 0);
    ASSERT_EQ(SetEnvValue(EngineEnvironment(), "KESTOUSERID", "bob"), 0);
    ASSERT_EQ(SetEnvValue(EngineEnvironment(), "KESTOUSERDIR", dir.File("work/").c_str()), 0);
    std::ofstream(work, std::ios::binary | std::ios::trunc)
        << "int a;\nint b;\nint c;\nint d;\nint e;\n";
    Run(("edit " + dir.File("user.txt")).c_str());
    const int32_t user_window = CurrentWindow()->id;
    ASSERT_NE(user_window, kSystemWindowId);
    default_macros::g_boxes.clear();
    Run("vc_check_in");
    EXPECT_EQ(Global("st_in"), 0);
    const std::string merged = "int a;\nint b2;\nint c;\nint d;\nint e;\n";
    EXPECT_EQ(default_macros::ReadFile(work), merged);
    EXPECT_EQ(default_macros::ReadFile(root + "p/c.c"), merged);
    ASSERT_GE(default_macros::g_boxes.size(), 3u);
    EXPECT_NE(default_macros::g_boxes[0].find("has been checked in since you checked it out"),
              std::string::npos);
    EXPECT_NE(default_macros::g_boxes[1].find("A merge was completed with no conflicts."),
              std::string::npos);
    EXPECT_NE(default_macros::g_boxes[2].find("Do you wish to update and checkin"),
              std::string::npos);
    // The differences between the work file and the merged text, in a window of their own.
    ASSERT_NE(CurrentWindow()->id, user_window);
    EXPECT_EQ(Text(), "int a;\n+int b2;\n-int b;\nint c;\nint d;\nint e;\n");
    struct stat info {};
    EXPECT_NE(stat(dir.File("tmp/c.0").c_str(), &info), 0) << "the update file is gone";
    EXPECT_NE(stat(dir.File("tmp/c.c").c_str(), &info), 0) << "the merge base is gone";
}

// "cmd_message_box_var": a modal form asks the question (a label per line) with the library's
// buttons; the answer is the number of the button pressed, 0 when the form was closed.
TEST_F(VersionControlWithTheDefaultMacros, TheQuestionWithButtonsAnswersTheButtonsNumber) {
    std::ofstream(dir.File("user.txt"), std::ios::binary) << "the user's text\n";
    Run(("edit " + dir.File("user.txt")).c_str());
    const std::string parts = std::string("You have the file 'x' locked.\nContinue") + '\x01' +
                              "Kesto" + '\x01' + "Yes" + '\x01' + "Yes to all" + '\x01' + "No";
    NXCALLBACKSET(0, kHookModalNotice, reinterpret_cast<void*>(&AnswerForm));
    for (const int32_t pressed : {2, 3, 1, 0}) {
        g_form_texts.clear();
        g_pressed_button = pressed;
        EXPECT_EQ(ExecuteCommandInWindow(*session.in, CurrentWindow()->id,
                                         "cmd_message_box_var " + QuoteCommandWord(parts), 0,
                                         true),
                  pressed);
        EXPECT_EQ(g_form_texts,
                  (std::vector<std::string>{"Kesto", "You have the file 'x' locked.", "Continue",
                                            "Yes", "Yes to all", "No"}));
    }
    NXCALLBACKSET(0, kHookModalNotice, nullptr);
}

}  // namespace
