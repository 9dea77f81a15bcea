// The editor as a user gets it: the program started from the default start file the build
// writes beside nx, a C file given on its command line, and keys typed on a headless window
// system. What the keys do is checked in the buffer and in the file's bytes.
#include "pm/frontend/tests/default_macros_fixture.h"

#include <fstream>
#include <string>

#include "engine/display/lexer_registry.h"
#include "engine/editing/message_line.h"
#include "engine/macro/command_calls.h"
#include "platform/pm/input.h"
#include "platform/pm/message_loop.h"
#include "pm/frontend/main_frame.h"
#include "pm/frontend/program_start.h"

namespace {

using namespace default_macros;

TEST_F(DefaultMacros, TypingUndoRedoSearchReplaceSaveAndQuit) {
    ASSERT_EQ(Text(), kSource);
    EXPECT_NE(FindLexerByName("C", true), nullptr);  // the definitions beside the program
    EXPECT_EQ(MessageLine().current.view(), "");      // loaded without an error
    Type("demo");
    Key(pm::VK_NEWLINE, 28, '\r');
    EXPECT_EQ(Text(), std::string("demo\n") + kSource);

    // Undo takes back the line break, then the typed word; redo brings both again.
    Ctrl('z', 44);
    EXPECT_EQ(Text(), std::string("demo") + kSource);
    Ctrl('z', 44);
    EXPECT_EQ(Text(), kSource);
    Ctrl('y', 21);
    Ctrl('y', 21);
    EXPECT_EQ(Text(), std::string("demo\n") + kSource);
    // Saving changes nothing undo could take back: the next Ctrl+Z takes back the line break.
    Ctrl('s', 31);
    Ctrl('z', 44);
    EXPECT_EQ(Text(), std::string("demo") + kSource);
    Ctrl('y', 21);
    EXPECT_EQ(Text(), std::string("demo\n") + kSource);

    // Finding moves the cursor onto the word; replacing changes every one from there on.
    EXPECT_EQ(Command("find /return/"), 0);
    EXPECT_EQ(Command("replace /return 0/return 1/"), 0);
    EXPECT_EQ(Text(), "demo\nint main(void) {\n    return 1;\n}\n");
    EXPECT_NE(Command("find /no such word/"), 0);

    Ctrl('s', 31);
    EXPECT_EQ(ReadFile(file), "demo\nint main(void) {\n    return 1;\n}\n");

    // Nothing unsaved: Alt+F4 ends the editor without asking.
    EXPECT_TRUE(AltF4());
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(DefaultMacros, QuittingWithUnsavedChangesAsksAndNoKeepsTheEditorRunning) {
    Type("x");
    g_answer = 7;  // No
    EXPECT_FALSE(AltF4());
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("unsaved"), std::string::npos) << g_boxes[0];
    Type("y");  // still editing
    EXPECT_EQ(Text().substr(0, 5), "xyint");
    // Closing the main window asks the same.
    ASSERT_NE(MainFrame().client, 0u);
    pm::PostMsg(MainFrame().client, pm::WM_CLOSE, 0, 0);
    EXPECT_FALSE(Pump());
    ASSERT_EQ(g_boxes.size(), 2u);

    g_answer = 6;  // Yes: leave without saving
    EXPECT_TRUE(AltF4());
    EXPECT_EQ(ReadFile(file), kSource);
}

TEST_F(DefaultMacros, ShiftRightSelectsAndTheClipboardCopiesAndPastes) {
    ShiftKey(pm::VK_RIGHT, 77);
    ShiftKey(pm::VK_RIGHT, 77);
    ShiftKey(pm::VK_RIGHT, 77);
    Ctrl('c', 46);
    Key(pm::VK_END, 79);
    Ctrl('v', 47);
    EXPECT_EQ(Text(), "int main(void) {int\n    return 0;\n}\n");
    // Cut takes the selection out and the clipboard keeps it.
    Key(pm::VK_HOME, 71);
    ShiftKey(pm::VK_RIGHT, 77);
    ShiftKey(pm::VK_RIGHT, 77);
    ShiftKey(pm::VK_RIGHT, 77);
    ShiftKey(pm::VK_RIGHT, 77);
    Ctrl('x', 45);
    EXPECT_EQ(Text(), "main(void) {int\n    return 0;\n}\n");
    Key(pm::VK_DOWN, 80);
    Ctrl('v', 47);
    EXPECT_EQ(Text(), "main(void) {int\nint     return 0;\n}\n");
}

TEST_F(DefaultMacros, EditingKeysMoveAndDelete) {
    Key(pm::VK_DOWN, 80);
    Key(pm::VK_END, 79);
    Key(pm::VK_BACKSPACE, 14, 8);  // the ";" goes
    Key(pm::VK_HOME, 71);
    Key(pm::VK_DELETE, 83);
    Key(pm::VK_TAB, 15, 9);
    EXPECT_EQ(Text(), "int main(void) {\n\t   return 0\n}\n");
    Key(pm::VK_HOME, 71, 0, {{pm::VK_CTRL, 29}});
    Type("A");
    Key(pm::VK_END, 79, 0, {{pm::VK_CTRL, 29}});
    Type("Z");
    EXPECT_EQ(Text(), "Aint main(void) {\n\t   return 0\n}Z\n");
    // Esc goes to the command line; the text stays as it is and no error is shown.
    Key(pm::VK_ESC, 1, 27);
    EXPECT_EQ(Text(), "Aint main(void) {\n\t   return 0\n}Z\n");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

TEST_F(DefaultMacros, TheCommandLineRunsCommandsAndMacrosByName) {
    const std::string other = dir.File("other.c");
    std::ofstream(other, std::ios::binary) << "one\ntwo\nthree\n";
    EXPECT_EQ(Command("edit " + other), 0);
    EXPECT_EQ(Text(), "one\ntwo\nthree\n");
    EXPECT_EQ(Command("3"), 0);  // a number goes to that line
    Type("3:");
    EXPECT_EQ(Command("save"), 0);
    EXPECT_EQ(ReadFile(other), "one\ntwo\n3:three\n");
    Type("x");
    EXPECT_EQ(Command("undo_step"), 0);  // any macro by its name
    EXPECT_EQ(Text(), "one\ntwo\n3:three\n");
    const std::string copy = dir.File("copy.c");
    EXPECT_EQ(Command("save " + copy), 0);
    EXPECT_EQ(ReadFile(copy), "one\ntwo\n3:three\n");
    const std::string quoted = dir.File("quoted.c");  // the API's form: the name in quotes
    EXPECT_EQ(Command("save \"" + quoted + "\" +o"), 0);
    EXPECT_EQ(ReadFile(quoted), "one\ntwo\n3:three\n");

    // F3 finds the last search's text again, after the match the cursor is on.
    Command("1");
    EXPECT_EQ(Command("find /t/"), 0);
    Key(pm::VK_F1 + 2, 61);
    Type("#");
    EXPECT_EQ(Text(), "one\ntwo\n3:#three\n");
    Command("undo_step");

    // A name that does not exist yet is a new buffer, and the message line says so.
    EXPECT_EQ(Command("edit " + dir.File("new.c")), -2016);
    EXPECT_EQ(MessageLine().current.view(), "New file");
    EXPECT_EQ(Text().find_first_not_of("\r\n"), std::string::npos);  // one empty line
    EXPECT_EQ(Command("edit " + other), 0);
    Command("quit");
    int32_t code = -1;
    EXPECT_TRUE(ProgramExitRequested(&code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(g_boxes.empty());
}

// Key dispatch runs "key-not-defined" for a key bound to nothing that types nothing; the lexer
// reports errors in definition files to "_clex_error".
TEST_F(DefaultMacros, UnboundKeysAndLexerErrorsSpeakOnTheMessageLine) {
    const int32_t window = CurrentWindow()->id;
    EXPECT_EQ(CallNameInWindow(*session.in, window, "key-not-defined", false, 0, nullptr), 0);
    EXPECT_EQ(MessageLine().current.view(), "Key not defined");
    const std::string text("c.qlx\0-3547 c]keywords=\"", 25);
    LstrWork argument;
    argument.assign(text);
    const CallArgument arg{kArgLstr, 0, argument.get()};
    EXPECT_EQ(CallNameInWindow(*session.in, window, "_clex_error", false, 1, &arg), 0);
    EXPECT_EQ(MessageLine().current.view(),
              "Lexer definition error in c.qlx: -3547 c]keywords=\"");
}

// The API's temporary views: a file opened as another view of the window and dropped again.
TEST_F(DefaultMacros, ATemporaryViewShowsAFileAndGoesAgain) {
    const std::string other = dir.File("other.txt");
    std::ofstream(other, std::ios::binary) << "other\n";
    // The view with position handle 8 counts as made at start and is never closed: a second
    // file takes it, so that the temporary view is an ordinary one.
    const std::string second = dir.File("second.txt");
    std::ofstream(second, std::ios::binary) << "second\n";
    ASSERT_EQ(Command("edit " + second), 0);
    const int32_t window = CurrentWindow()->id;
    const int temp = NXHVARALLOC(0), before = NXHVARALLOC(0);
    const CallArgument open[3] = {
        {kArgZText, 0, other.c_str()}, {kArgReference, temp, nullptr}, {kArgReference, before, nullptr}};
    EXPECT_EQ(CallNameInWindow(*session.in, window, "_open_temp_view", false, 3, open), 0);
    EXPECT_EQ(Text(), "other\n");
    EXPECT_NE(NXHVARGETI(temp), NXHVARGETI(before));
    EXPECT_NE(NXHVARGETI(before), 0);
    const CallArgument drop[2] = {{kArgInt, NXHVARGETI(temp), nullptr}, {kArgInt, 0, nullptr}};
    EXPECT_EQ(CallNameInWindow(*session.in, window, "_delete_temp_view", false, 2, drop), 0);
    EXPECT_EQ(Text(), "second\n");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
    NXHVARFREE(temp);
    NXHVARFREE(before);
}

}  // namespace
