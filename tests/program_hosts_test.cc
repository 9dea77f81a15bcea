// What the engine asks of the front end, through the hosts the real start-up installs (the
// program started on a headless window system): an outside program run from a command line
// answers its exit code; "+i:x y w h S" of the edit command places, sizes and shows the new window
// as given; a run-time error stops a keyboard macro being played; and the question of a very
// large regular-expression search is asked in a box whose answer decides whether the search
// goes on; a call in a window runs there and makes the window current before it current again;
// a key called from a macro runs its command in the macro's own run; the host's docked-window
// layout fits the bars beside the one whose side changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/tests/temp_dir.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/current_window_keys.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/cursor/text_at_cursor.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/commands/command_line.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/modules/event_table.h"
#include "tests/program_launch.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/input_testing.h"
#include "winsys/tests/winsys_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// The start module: defmain opens the file arguments; "open" opens its argument as the edit
// command does; F3 runs "fail", which halts with a run-time error;
// "bigsearch" answers where its second argument, a pattern of the U syntax, first matches its
// first (0: nowhere); "dock" hands its argument to the host's callback for the current window;
// "here" answers the current window's id, "opennew" edits its argument and "close" closes the
// current window, both answering the id current at their end; "callkey" calls the command of
// its key from the macro (slot 357 runs "answer", which answers 42) and answers rc afterwards.
constexpr char kStartListing[] = R"(listing 1
entry defmain main
global rc
proc main params 1
body
    push_var 0
    edit
    push_short 0
    return
endproc
proc open params 1 command
body
    push_var 0
    edit
    push_short 0
    return
endproc
proc fail command
body
    edit_433 b:0
    push_short 0
    return
endproc
proc bigsearch params 2
body
    push_var 1
    push_var 0
    push_short 1
    push_str "U"
    pos 4
    return
endproc
proc dock params 1
body
    push_var 0
    host_window_callback 1
    return_void
endproc
proc here
body
    current_window_id
    return
endproc
proc opennew params 1
body
    push_var 0
    edit
    current_window_id
    return
endproc
proc close
body
    close_window 0
    current_window_id
    return
endproc
proc answer command
body
    push_short 42
    return
endproc
proc callkey params 1
body
    push_var 0
    call_key 1
    push_var rc
    return
endproc
events "default-keys" parent none 356 fail 357 answer
)";

// The message boxes the program showed, answered by the test (the message-box hook stands in
// for the person in front of it).
struct BoxAnswers {
    std::vector<std::string> texts;
    std::vector<int32_t> flags;
    int32_t answer = kBoxAnswerOk;
};
BoxAnswers g_boxes;

int32_t AnswerBox(const char* text, const char* /*caption*/, int32_t flags) {
    g_boxes.texts.emplace_back(text != nullptr ? text : "");
    g_boxes.flags.push_back(flags);
    return g_boxes.answer;
}

class ProgramHosts : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        g_boxes = BoxAnswers{};
        text_file = dir.File("notes.txt");
        std::ofstream(text_file) << "hello\n";
        ASSERT_NO_FATAL_FAILURE(LaunchFrom(kStartListing, {text_file}));
        // Programs are found along the PATH of this process.
        const char* path = std::getenv("PATH");
        ASSERT_NE(path, nullptr);
        SetEnvValue(session.in->env, "PATH", path);
        NXCALLBACKSET(0, char(kHookMessageBox), reinterpret_cast<void*>(&AnswerBox));
    }
    void TearDown() override {
        NXCALLBACKSET(0, char(kHookMessageBox), nullptr);
        ProgramTest::TearDown();
    }
    Interpreter& In() { return *session.in; }
    int32_t Rc() {
        int32_t rc = 0;
        EXPECT_EQ(ValueToIntNumber(In().vm, kRcCell, &rc), 0);
        return rc;
    }
    // A command line as the editor's command line runs it (looked up as a command first,
    // windows checked, errors reported).
    int32_t CommandLine(const std::string& line) {
        return ExecuteCommandLine(In(), line,
                                  kExecLookupCommand | kExecCheckWindow | kExecReport);
    }
    void Key(uint16_t virtual_key, uint8_t scan) {
        winsys::KeyEvent key;
        key.virtualKey = virtual_key;
        key.scanCode = scan;
        winsys::InjectKey(key);
        key.release = true;
        winsys::InjectKey(key);
        DrainMessages();
    }
    void Type(const std::string& text) {
        for (char c : text) winsys::InjectChar(c);
        DrainMessages();
    }
    std::string Text(int32_t window_id = 0) {
        char text[64] = {};
        EXPECT_GT(NXGETTEXT(window_id, 20, 0, text), 0);
        return text;
    }
    bool Exists(const std::string& name) { return access(dir.File(name).c_str(), F_OK) == 0; }

    std::string text_file;
};

TEST_F(ProgramHosts, AProgramOnTheCommandLineRunsAndItsExitCodeComesBack) {
    const std::string made = dir.File("made");
    EXPECT_EQ(CommandLine("touch " + made), 0);
    EXPECT_TRUE(Exists("made"));
    EXPECT_EQ(CommandLine("sh -c \"exit 3\""), 3);
    EXPECT_EQ(Rc(), 3);
    // Through the shell (the redirection needs it), and a program named by its full path.
    EXPECT_EQ(CommandLine("sh -c \"exit 5\" > /dev/null"), 5);
    EXPECT_EQ(CommandLine("/bin/sh -c \"exit 4\""), 4);
    EXPECT_EQ(Rc(), 4);
    // A name that is no program is refused before anything starts.
    EXPECT_EQ(CommandLine("no-such-program-anywhere x"), kErrUnknownCommand);
    EXPECT_EQ(Rc(), kErrUnknownCommand);
}

TEST_F(ProgramHosts, TheEditCommandPlacesSizesAndShowsTheNewWindowAsGiven) {
    std::ofstream(dir.File("placed.txt")) << "placed\n";
    std::ofstream(dir.File("iconic.txt")) << "iconic\n";
    std::ofstream(dir.File("big.txt")) << "big\n";
    ASSERT_EQ(CommandLine("open +i:10 20 300 200 N " + dir.File("placed.txt")), 0);
    const winsys::Hwnd placed = winsys::Hwnd(CurrentWindow()->frame_handle);
    ASSERT_NE(placed, 0u);
    TopDownRect r;
    ASSERT_TRUE(GetWindowRectInParent(placed, &r));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
    EXPECT_EQ(QueryWindowState(placed), 'N');

    // "+i:" alone takes the number from the next word; the state word's first letter counts.
    ASSERT_EQ(CommandLine("open +i: 30 40 250 150 Iconic " + dir.File("iconic.txt")), 0);
    EXPECT_EQ(QueryWindowState(winsys::Hwnd(CurrentWindow()->frame_handle)), 'I');
    ASSERT_EQ(CommandLine("open +i:5 5 200 100 max " + dir.File("big.txt")), 0);
    EXPECT_EQ(QueryWindowState(winsys::Hwnd(CurrentWindow()->frame_handle)), 'M');
    // The first window kept its place.
    ASSERT_TRUE(GetWindowRectInParent(placed, &r));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right - r.left, 300);
}

TEST_F(ProgramHosts, ARunTimeErrorStopsAKeyboardMacroBeingPlayed) {
    // Recorded: "x", F3 (a command that fails), "y".
    KeystrokeMacroOp('B', '0');
    Type("x");
    Key(winsys::VK_F1 + 2, 61);
    Type("y");
    KeystrokeMacroOp('E', 0);
    ASSERT_EQ(Text().substr(0, 8), "xyhello\n");
    ASSERT_EQ(g_boxes.texts.size(), 1u) << "the failing command showed its error";

    KeystrokeMacroOp('P', '0');
    PlayRecordedKeys();
    EXPECT_FALSE(KeysLeftToPlay());
    // "x" played, the error stopped the rest: no "y".
    EXPECT_EQ(Text().substr(0, 9), "xyxhello\n");
    EXPECT_EQ(g_boxes.texts.size(), 2u);
    // Recording and playing again from the start works as before.
    KeystrokeMacroOp('P', '0');
    PlayRecordedKeys();
    EXPECT_EQ(Text().substr(0, 10), "xyxxhello\n");
}

TEST_F(ProgramHosts, AVeryLargeSearchAsksAndTheAnswerDecides) {
    const std::string subject = std::string(100000, 'a') + "c";
    const CallArgument args[2] = {{kArgZText, 0, subject.c_str()}, {kArgZText, 0, "(a|b)*c"}};
    // No: the search is cancelled; the next search asks again, and Yes lets it find the match.
    for (const bool yes : {false, true}) {
        g_boxes = BoxAnswers{};
        g_boxes.answer = yes ? kBoxAnswerYes : kBoxAnswerNo;
        ASSERT_EQ(CallNameInWindow(In(), CurrentWindow()->id, "bigsearch", false, 2, args), 0);
        ASSERT_EQ(g_boxes.texts.size(), 1u) << "asked once per search; rc " << Rc();
        EXPECT_NE(g_boxes.texts[0].find("regular expression stack is getting very large"),
                  std::string::npos)
            << g_boxes.texts[0];
        EXPECT_NE(g_boxes.texts[0].find("Continue?"), std::string::npos);
        EXPECT_EQ(g_boxes.flags[0] & 0xF, 4) << "Yes and No buttons";
        EXPECT_EQ(Rc(), yes ? 1 : 0) << (yes ? "yes" : "no");
    }
}

// A call in a window runs with that window current and makes the window current before it current
// again, also after the callee made another one current; when the callee closed that window, the
// window the callee left current stays.
TEST_F(ProgramHosts, ACallInAWindowRunsThereAndTheWindowBeforeComesBack) {
    std::ofstream(dir.File("b.txt")) << "b\n";
    std::ofstream(dir.File("c.txt")) << "c\n";
    WindowRecord* a = CurrentWindow();
    // "+i:" places each file in a new window.
    ASSERT_EQ(CommandLine("open +i:10 10 200 150 N " + dir.File("b.txt")), 0);
    WindowRecord* b = CurrentWindow();
    ASSERT_NE(a, b);
    const int32_t a_id = a->id, b_id = b->id;
    SetCurrentWindow(a);
    ASSERT_EQ(CallNameInWindow(In(), b_id, "here", false, 0, nullptr), 0);
    EXPECT_EQ(Rc(), b_id) << "the callee runs in the window asked for";
    EXPECT_EQ(CurrentWindow(), a);

    const std::string open = "+i:20 20 200 150 N " + dir.File("c.txt");
    const CallArgument file{kArgZText, 0, open.c_str()};
    ASSERT_EQ(CallNameInWindow(In(), b_id, "opennew", false, 1, &file), 0);
    EXPECT_NE(Rc(), a_id);
    EXPECT_NE(Rc(), b_id) << "the callee made the new window current";
    EXPECT_EQ(CurrentWindow(), a) << "and the window current before the call came back";

    ASSERT_EQ(CallNameInWindow(In(), a_id, "close", false, 0, nullptr), 0);
    ASSERT_EQ(GetWindowRecord(a_id), nullptr) << "the callee closed the window current before";
    ASSERT_NE(CurrentWindow(), nullptr);
    EXPECT_EQ(CurrentWindow()->id, Rc()) << "the window the callee left current stays";
}

// A key called from a macro runs its command in the macro's run, not in a level of its own: what
// the command returns is rc when the macro goes on.
TEST_F(ProgramHosts, AKeyCalledFromAMacroRunsItsCommandInTheMacrosRun) {
    const CallArgument key{kArgInt, SlotToEventCode(357), nullptr};
    ASSERT_EQ(CallNameInWindow(In(), CurrentWindow()->id, "callkey", false, 1, &key), 0);
    EXPECT_EQ(Rc(), 42);
}

// Two bars docked on the left and at the top of the main frame: after the top one changed, the
// left one is fitted below it down to the status line, and the MDI client takes the room left.
TEST_F(ProgramHosts, TheHostCallbackFitsTheDockedBarsAfterASideChanged) {
    WindowRecord* current = CurrentWindow();
    const winsys::Hwnd client = MainFrameClient();
    ASSERT_NE(client, 0u);
    TopDownRect area;
    ASSERT_TRUE(GetWindowSizeRect(client, &area));
    const winsys::Hwnd left = winsys::CreateWindow(client, "#1", "", winsys::WS_VISIBLE, 0, 0, 60,
                                                   50, 0, winsys::HWND_TOP, 0, nullptr);
    const winsys::Hwnd top = winsys::CreateWindow(client, "#1", "", winsys::WS_VISIBLE, 0, 0, 10,
                                                  30, 0, winsys::HWND_TOP, 0, nullptr);
    ASSERT_TRUE(SetWindowRectInParent(top, 0, 0, area.right, 30, 1));
    const int left_id = NXREGISTERWINDOW(uint32_t(left), uint32_t(left), kTypeForm);
    const int top_id = NXREGISTERWINDOW(uint32_t(top), uint32_t(top), kTypeForm);
    ASSERT_GT(left_id, 0);
    ASSERT_GT(top_id, 0);
    RestoreCurrentWindow(current->id);
    WindowRecord* mdi_frame = GetWindowRecord(kMdiFrameRecordId);
    mdi_frame->docked_bars[0] = left_id;
    mdi_frame->docked_bars[1] = top_id;

    // The macro runs with the MDI frame object current, as a macro that docks a bar does.
    const CallArgument side{kArgInt, 2, nullptr};
    int32_t previous = 0;
    ASSERT_EQ(SelectWindowById(kMdiFrameRecordId, &previous), 0);
    ASSERT_EQ(CallNameInWindow(In(), kMdiFrameRecordId, "dock", false, 1, &side), 0);
    RestoreCurrentWindow(previous);
    DrainMessages();
    EXPECT_TRUE(g_boxes.texts.empty()) << g_boxes.texts[0];
    EXPECT_EQ(CurrentWindow(), current);
    TopDownRect r;
    ASSERT_TRUE(GetWindowRectInParent(left, &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 32);
    EXPECT_EQ(r.right - r.left, 60);
    EXPECT_EQ(r.bottom - r.top, area.bottom - 30 - StatusLineHeight() - 4);
    ASSERT_TRUE(GetWindowRectInParent(MainFrame().mdi_client, &r));
    EXPECT_EQ(r.left, 62);
    EXPECT_EQ(r.top, 32);

    mdi_frame->docked_bars[0] = mdi_frame->docked_bars[1] = 0;
}

}  // namespace
