// The whole program on a headless window system: the editor starts on a file, typed keys go
// through the input translation and key dispatch into the buffer, and a key bound to a command
// that leaves the editor ends the message loop with that command's exit code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/current_window_keys.h"
#include "desktop/frontend/deferred_commands.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/main_message_loop.h"
#include "desktop/frontend/processes/concurrent_process.h"
#include "desktop/frontend/program_shutdown.h"
#include "desktop/frontend/program_termination.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/testing/concurrent_process_testing.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/input_field_text.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/utility_window.h"
#include "engine/display/screen/color_pool.h"
#include "engine/editing/cursor/text_at_cursor.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/macro/commands/command_retrieve_list.h"
#include "engine/macro/modules/default_color_settings.h"
#include "tests/program_launch.h"
#include "tools/nxtw/assembler.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"
#include "winsys/testing/input_testing.h"
#include "winsys/tests/winsys_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// The start module: defmain opens the file arguments; F2 runs "leave", which ends the editor
// with 3; the command "stamp" types "Z". Printable keys are unbound and type themselves.
// "record_here" starts recording a keyboard macro into the current file; "record_stamp" runs
// a stamp line with a quoted argument through the command execution with its recording option.
// F3 runs "wait_then_w", which waits for the next event and then types "W".
constexpr char kStartListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_var 0
    edit
    push_short 0
    return
endproc
proc leave command
body
    push_short 3
    exit_editor 1
    push_short 0
    return
endproc
proc stamp command
body
    push_str "Z"
    keyin
    push_short 0
    return
endproc
proc record_here command
body
    push_str "B"
    macro_recording 1
    push_short 0
    return
endproc
proc record_stamp command
body
    push_str "stamp 'it's'"
    push_str "M"
    edit_141 b:2
    drop
    push_short 0
    return
endproc
proc wait_then_w command
body
    push_str ""
    wait_event 1
    drop
    push_str "W"
    keyin
    push_short 0
    return
endproc
events "default-keys" parent none 355 leave 356 wait_then_w
)";

// The editor started on "notes.txt" (holding "hello") from the start module, with its frame.
class ScriptedKeys : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        text_file = dir.File("notes.txt");
        {
            std::ofstream out(text_file);
            out << "hello\n";
        }
        ASSERT_NO_FATAL_FAILURE(LaunchFrom(kStartListing, {text_file}));
    }
    void Drain() {
        winsys::QueueMessage m;
        while (winsys::PeekMsg(&m, 0, 0, 0, true)) winsys::DispatchMsg(m);
    }
    void Key(uint16_t virtual_key, uint8_t scan, char character = 0) {
        winsys::KeyEvent key;
        key.virtualKey = virtual_key;
        key.scanCode = scan;
        key.character = uint8_t(character);
        winsys::InjectKey(key);
        key.release = true;
        winsys::InjectKey(key);
    }
    void TypeOnCommandLine(const std::string& text) {
        ShowCommandLine();
        for (char c : text) winsys::InjectChar(c);
        Drain();
    }
    std::string CommandLineText() { return InputFieldOf(StatusLine().command_line)->text(); }
    // Where typed keys reach the text: the editor window's client, or the main frame's client
    // while the editor window has no frame of its own.
    winsys::Hwnd TextWindow() {
        const winsys::Hwnd frame = ActiveEditorFrame();
        return frame ? winsys::WindowFromId(frame, winsys::FID_CLIENT) : MainFrameClient();
    }
    std::string Text() {
        char text[64] = {};
        EXPECT_GT(NXGETTEXT(0, 20, 0, text), 0);
        return text;
    }

    std::string text_file;
};

TEST_F(ScriptedKeys, TypedKeysEditTheFileAndALeaveKeyEndsWithItsCode) {
    for (char c : std::string("ab c"))
        winsys::InjectChar(c);
    winsys::KeyEvent f2;
    f2.virtualKey = winsys::VK_F1 + 1;
    f2.scanCode = 60;
    winsys::InjectKey(f2);
    EXPECT_EQ(RunMainMessageLoop(*session.in, session.lexer_errors.get()), 3);
    EXPECT_EQ(Text().substr(0, 10), "ab chello\n");
}

TEST_F(ScriptedKeys, TheStartLeavesTheKeysWithTheEditorWindowAndTheIdleTimeToBeReset) {
    EXPECT_EQ(QueryFocus(), TextWindow());
    // The hidden utility window lies off the screen and holds the idle resets of the start.
    const winsys::Hwnd utility = UtilityWindow();
    ASSERT_NE(utility, 0u);
    EXPECT_FALSE(winsys::IsWindowVisible(utility));
    winsys::WindowPos pos;
    ASSERT_TRUE(winsys::QueryWindowPos(utility, &pos));
    EXPECT_GE(pos.x, winsys::QuerySysValue(winsys::SV_CXSCREEN));
    EXPECT_EQ(pos.cx, 10);
    winsys::QueueMessage m;
    EXPECT_TRUE(winsys::PeekMsg(&m, utility, WM_UTIL_RESET_IDLE, WM_UTIL_RESET_IDLE, false));
}

TEST_F(ScriptedKeys, TheShutDownQuietsTheWindowsAndDestroysTheHiddenOnes) {
    ASSERT_NE(UtilityWindow(), 0u);
    const winsys::Hwnd timer_window = ProcessState().timerWindow;
    ASSERT_NE(timer_window, 0u) << "the timer window is made at start";
    ASSERT_EQ(SetProcessTimer(true), 0);
    EXPECT_EQ(ProcessState().timerWindow, timer_window);
    shut_down = true;
    ShutDownProgram(session);
    // The windows went quiet for the shut-down; once it is over nothing of the program is left,
    // its terminating mark neither, so what runs next in the process is not taken for it.
    EXPECT_FALSE(IsTerminating());
    EXPECT_EQ(FocusEvents().state, kFocusEventsNormal);
    EXPECT_EQ(session.frame, 0u);
    EXPECT_EQ(UtilityWindow(), 0u);
    EXPECT_FALSE(ProcessTimerRunning());
    EXPECT_EQ(ProcessState().timerWindow, 0u);
    EXPECT_FALSE(winsys::IsInitialized());
}

TEST_F(ScriptedKeys, ARecordedKeyboardMacroPlaysBackAsTyping) {
    KeystrokeMacroOp('B', '0');
    winsys::InjectChar('x');
    winsys::InjectChar('y');
    winsys::QueueMessage m;
    while (winsys::PeekMsg(&m, 0, 0, 0, true)) winsys::DispatchMsg(m);
    KeystrokeMacroOp('E', 0);
    EXPECT_EQ(Text().substr(0, 8), "xyhello\n");
    KeystrokeMacroOp('P', '0');
    PlayRecordedKeys();
    EXPECT_FALSE(KeysLeftToPlay());
    EXPECT_EQ(Text().substr(0, 10), "xyxyhello\n");
}

}  // namespace

namespace {

TEST_F(ScriptedKeys, EnterRunsTheCommandLineInTheEditorWindowAndKeepsItForRetrieval) {
    TypeOnCommandLine("stamp");
    EXPECT_EQ(QueryFocus(), StatusLine().command_line);
    EXPECT_EQ(CommandLineText(), "stamp");
    winsys::WritePng(::testing::TempDir() + "command_line_frame.png",
                     winsys::CaptureWindow(session.frame));
    Key(winsys::VK_NEWLINE, 28, '\r');
    Drain();
    EXPECT_EQ(Text().substr(0, 7), "Zhello\n");  // "stamp" typed into the file
    EXPECT_EQ(QueryFocus(), TextWindow());     // the text has the focus again
    EXPECT_FALSE(winsys::IsWindowVisible(StatusLine().command_line));
    EXPECT_EQ(CommandLineText(), "");
    CommandRetrieveList kept = TheRetrieveList();
    const std::string* latest = kept.Previous();  // the first step after a recording: the latest
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(*latest, "stamp");
    // Up on the command line fetches it back.
    ShowCommandLine();
    Key(winsys::VK_UP, 72);
    Drain();
    EXPECT_EQ(CommandLineText(), "stamp");
    // Shift+Home selects the line and typing replaces it; a command that leaves the editor
    // ends the loop with its code.
    winsys::KeyEvent shift;
    shift.virtualKey = winsys::VK_SHIFT;
    shift.scanCode = 42;
    winsys::InjectKey(shift);
    Key(winsys::VK_HOME, 71);
    shift.release = true;
    winsys::InjectKey(shift);
    for (char c : std::string("leave")) winsys::InjectChar(c);
    Drain();
    EXPECT_EQ(CommandLineText(), "leave");
    Key(winsys::VK_NEWLINE, 28, '\r');
    EXPECT_EQ(RunMainMessageLoop(*session.in, session.lexer_errors.get()), 3);
}

TEST_F(ScriptedKeys, EscGivesTheFocusBackToTheTextAndKeepsTheLine) {
    TypeOnCommandLine("ab<");
    Key(winsys::VK_LEFT, 75);
    Key(winsys::VK_BACKSPACE, 14, 8);
    Key(winsys::VK_ESC, 1);
    Drain();
    EXPECT_EQ(QueryFocus(), TextWindow());
    EXPECT_FALSE(winsys::IsWindowVisible(StatusLine().command_line));
    EXPECT_EQ(CommandLineText(), "a<");
    winsys::InjectChar('q');  // typing goes to the text again
    Drain();
    EXPECT_EQ(Text().substr(0, 7), "qhello\n");
}

TEST_F(ScriptedKeys, TypingOnTheStatusLineOpensTheCommandLineHoldingTheKey) {
    FocusStatusLine();
    winsys::InjectChar('x');
    Drain();
    EXPECT_TRUE(winsys::IsWindowVisible(StatusLine().command_line));
    EXPECT_EQ(QueryFocus(), StatusLine().command_line);
    EXPECT_EQ(CommandLineText(), "x");
    EXPECT_EQ(Text().substr(0, 6), "hello\n");
}

// The engine's start hands the default colors to the display's pool: entries 1 to 70, with
// system color numbers resolved to the window system's colors.
TEST_F(ScriptedKeys, TheDefaultColorsReachTheDisplaysPool) {
    int32_t foreground = -1, background = -1, font = -1;
    GetColorEntry(7, &foreground, &background, &font);  // plain text
    EXPECT_EQ(foreground, 0x000000);
    EXPECT_EQ(background, 0xFFFFFF);
    GetColorEntry(6, &foreground, &background, &font);  // the status line: system colors
    EXPECT_EQ(uint32_t(foreground), GetSysColorRef(winsys::SYSCLR_OUTPUTTEXT));
    EXPECT_EQ(uint32_t(background), GetSysColorRef(winsys::SYSCLR_DIALOGBACKGROUND));
    EXPECT_TRUE(IsValidColorIndex(70));  // the embedded-language colors
    // A color set through the macros' export reaches the pool the painting reads.
    ASSERT_EQ(NXSETDEFAULTCOLOR(13, 0x0000FF, 1, 0, 0, 0, 0), 0);
    GetColorEntry(13, &foreground, &background, &font);
    EXPECT_EQ(foreground, 0x0000FF);
}

// The boxes the program showed while a test watched; each is answered OK.
std::vector<std::string> g_boxes;
int32_t NoteBox(const char* text, const char*, int32_t) {
    g_boxes.emplace_back(text ? text : "");
    return winsys::MBID_OK;
}

TEST_F(ScriptedKeys, CtrlAltBreakWhileAMacroWaitsForAKeyHaltsTheMacro) {
    g_boxes.clear();
    NXCALLBACKSET(0, kHookMessageBox, reinterpret_cast<void*>(&NoteBox));
    Key(winsys::VK_F1 + 2, 61);  // F3: the macro waits for the next event
    const winsys::KeyEvent modifiers[] = {{winsys::VK_CTRL, 0, 29}, {winsys::VK_ALT, 0, 56}};
    for (const winsys::KeyEvent& key : modifiers) winsys::InjectKey(key);
    Key(winsys::VK_BREAK, 70);
    for (winsys::KeyEvent key : modifiers) {
        key.release = true;
        winsys::InjectKey(key);
    }
    winsys::InjectChar('x');
    Drain();
    NXCALLBACKSET(0, kHookMessageBox, nullptr);
    // The break halted the macro in its wait, before it typed; the next key types itself.
    EXPECT_EQ(Text().substr(0, 7), "xhello\n");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("Break key pressed"), std::string::npos) << g_boxes[0];
}

TEST_F(ScriptedKeys, CommandsRunForTheUserAreRecordedSoThatTheyReplayExactlyWhatRan) {
    TypeOnCommandLine("record_here");
    Key(winsys::VK_NEWLINE, 28, '\r');
    Drain();
    // The command execution with its recording option, and a command run later in the window.
    TypeOnCommandLine("record_stamp");
    Key(winsys::VK_NEWLINE, 28, '\r');
    Drain();
    PostDeferredCommand("stamp \"q\" 'x\\'");
    Drain();
    char text[512] = {};
    ASSERT_GT(NXGETTEXT(0, int32_t(sizeof text) - 1, 0, text), 0);
    // Both stamps ran; each quote and backslash inside a recorded literal is escaped, so the
    // literal ends where the command text does.
    EXPECT_EQ(std::string(text),
              "ZZhello\n"
              "execute('stamp \\'it\\'s\\'');\n"
              "execute('stamp \"q\" \\'x\\\\\\'');\n");
}

}  // namespace
