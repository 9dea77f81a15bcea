// The editor as a user gets it: the program started from the default start file the build
// writes beside nx, a C file given on its command line, and keys typed on a headless window
// system. What the keys do is checked in the buffer and in the file's bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/program_exit_request.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/window_state.h"
#include "desktop/objects/builtins/window_placement_builtins.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/messages/message_line.h"
#include "engine/macro/commands/command_calls.h"
#include "tests/default_macros_fixture.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/input_testing.h"
#include "winsys/testing/message_loop_testing.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace default_macros;

TEST_F(DefaultMacros, TypingUndoRedoSearchReplaceSaveAndQuit) {
    ASSERT_EQ(Text(), kSource);
    EXPECT_NE(FindLexerByName("C", true), nullptr);  // the definitions beside the program
    // Loaded without an error: the message line holds nothing or the start's banner.
    const std::string_view message = MessageLine().current.view();
    EXPECT_TRUE(message.empty() || message.starts_with("Norvex: F10")) << message;
    Type("demo");
    Key(winsys::VK_NEWLINE, 28, '\r');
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

// Undos go on past a cursor move and a save: each Ctrl+Z takes back the next older change, and
// Ctrl+Y brings back what was undone, however the cursor moved and the file was saved between.
TEST_F(DefaultMacros, UndoAndRedoGoOnPastACursorMoveAndASave) {
    Type("ab");
    Key(winsys::VK_NEWLINE, 28, '\r');
    Type("cd");
    const std::string typed = std::string("ab\ncd") + kSource;
    Ctrl('z', 44);
    EXPECT_EQ(Text(), std::string("ab\n") + kSource);
    Key(winsys::VK_RIGHT, 77);
    Ctrl('s', 31);
    EXPECT_EQ(ReadFile(file), std::string("ab\n") + kSource);
    Ctrl('z', 44);
    EXPECT_EQ(Text(), std::string("ab") + kSource);
    Key(winsys::VK_DOWN, 80);
    Ctrl('z', 44);
    EXPECT_EQ(Text(), kSource);
    Ctrl('y', 21);
    Ctrl('s', 31);
    Key(winsys::VK_END, 79);
    Ctrl('y', 21);
    EXPECT_EQ(Text(), std::string("ab\n") + kSource);
    Ctrl('y', 21);
    EXPECT_EQ(Text(), typed);
    EXPECT_EQ(ReadFile(file), std::string("ab") + kSource);
    // The text differs from the file: leaving asks (Discard leaves the file as it was).
    EXPECT_TRUE(AltF4());
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(ReadFile(file), std::string("ab") + kSource);
}

// Ctrl+Z takes back the last change to the text, however the cursor moved after it: the moves
// go back with it, and the cursor stands where the change was made. With no change to take
// back, Undo in the Edit menu is off, and Ctrl+Z says so and leaves the cursor where it is.
TEST_F(DefaultMacros, UndoTakesBackTheLastChangeNotTheCursorMovesAfterIt) {
    EXPECT_EQ(NXQUNDOSTATUS(0, 'U'), kErrNothingToUndo);  // a document just opened
    Keys("vE");                                           // the cursor moves; nothing changes
    Keys("U");
    EXPECT_EQ(MessageLine().current.view(), "Nothing to undo");
    Keys("#");
    const std::string marked = "int main(void) {\n    return 0;#\n}\n";
    EXPECT_EQ(Text(), marked);

    Keys("Hxy");
    Key(winsys::VK_RIGHT, 77);
    Key(winsys::VK_RIGHT, 77);
    Keys("vE");
    Keys("U");
    EXPECT_EQ(Text(), marked);
    Keys("!");  // the cursor is where "xy" was typed
    EXPECT_EQ(Text(), "int main(void) {\n!    return 0;#\n}\n");
    Keys("vU");
    EXPECT_EQ(Text(), marked);
    Ctrl('y', 21);  // redo brings back the typing
    EXPECT_EQ(Text(), "int main(void) {\n!    return 0;#\n}\n");
}

// Ctrl+Z pressed more often than there are changes stops at the original text and says so each
// time, however often; Ctrl+Y then brings the changes back and says "Nothing to redo" at the
// last one, however often. Neither turns round into the other at its end.
TEST_F(DefaultMacros, UndoStopsAtTheStartAndRedoAtTheEndEachSayingSo) {
    Keys("vv");
    Keys("zz2");
    Key(winsys::VK_RIGHT, 77);
    Keys("abc");
    const std::string edited = "int main(void) {\n    return 0;\nzz2}abc\n";
    ASSERT_EQ(Text(), edited);
    Keys("U");
    EXPECT_EQ(Text(), "int main(void) {\n    return 0;\nzz2}\n");
    Keys("U");
    EXPECT_EQ(Text(), kSource);
    for (int press = 0; press < 4; ++press) {
        ClearMessageLine();
        Keys("U");
        EXPECT_EQ(Text(), kSource) << "press " << press;
        EXPECT_EQ(MessageLine().current.view(), "Nothing to undo") << "press " << press;
    }
    Ctrl('y', 21);
    EXPECT_EQ(Text(), "int main(void) {\n    return 0;\nzz2}\n");
    Ctrl('y', 21);
    EXPECT_EQ(Text(), edited);
    for (int press = 0; press < 3; ++press) {
        ClearMessageLine();
        Ctrl('y', 21);
        EXPECT_EQ(Text(), edited) << "press " << press;
        EXPECT_EQ(MessageLine().current.view(), "Nothing to redo") << "press " << press;
    }
    // Undo takes back the redone changes again, the last one first, and stops at the original
    // text again: it never turns round into the texts it passed.
    Keys("U");
    EXPECT_EQ(Text(), "int main(void) {\n    return 0;\nzz2}\n");
    Keys("U");
    EXPECT_EQ(Text(), kSource);
    for (int press = 0; press < 4; ++press) {
        ClearMessageLine();
        Keys("U");
        EXPECT_EQ(Text(), kSource) << "press " << press;
        EXPECT_EQ(MessageLine().current.view(), "Nothing to undo") << "press " << press;
    }
    EXPECT_EQ(NXQUNDOSTATUS(0, 'Z'), kErrNothingToUndo);
    EXPECT_EQ(NXQUNDOSTATUS(0, 'Y'), 0);
}

// Ctrl+Z and Ctrl+Y in any mix move along the line of texts the edits made, one text a key:
// after a redo the next undos go back past the redone text to the original, never forward; an
// edit made after an undo cuts off the texts ahead of it.
TEST_F(DefaultMacros, UndoAndRedoInAnyMixMoveOneTextAtATime) {
    Keys("vv");
    Keys("zz2");
    Key(winsys::VK_RIGHT, 77);
    Keys("abc");
    const std::string texts[] = {kSource, "int main(void) {\n    return 0;\nzz2}\n",
                                 "int main(void) {\n    return 0;\nzz2}abc\n"};
    struct Press {
        char key;  // 'z' Ctrl+Z, 'y' Ctrl+Y
        int text;  // the text after it
        const char* message;
    };
    const Press presses[] = {
        {'z', 1, ""},  {'y', 2, ""}, {'z', 1, ""}, {'z', 0, ""}, {'y', 1, ""},
        {'z', 0, ""},  {'z', 0, "Nothing to undo"}, {'y', 1, ""}, {'y', 2, ""},
        {'y', 2, "Nothing to redo"}, {'z', 1, ""}, {'z', 0, ""}, {'z', 0, "Nothing to undo"},
    };
    int n = 0;
    for (const Press& p : presses) {
        ++n;
        ClearMessageLine();
        if (p.key == 'z') {
            Keys("U");
        } else {
            Ctrl('y', 21);
        }
        ASSERT_EQ(Text(), texts[p.text]) << "press " << n;
        EXPECT_EQ(MessageLine().current.view(), p.message) << "press " << n;
    }
    // An edit after an undo: redo has nothing left, and undo goes back to the original.
    Ctrl('y', 21);
    Keys("#");
    const std::string marked = Text();
    ASSERT_NE(marked, texts[1]);
    ClearMessageLine();
    Ctrl('y', 21);
    EXPECT_EQ(MessageLine().current.view(), "Nothing to redo");
    Keys("U");
    EXPECT_EQ(Text(), texts[1]);
    Keys("U");
    EXPECT_EQ(Text(), texts[0]);
    Keys("U");
    EXPECT_EQ(Text(), texts[0]);
    Ctrl('y', 21);
    Ctrl('y', 21);
    EXPECT_EQ(Text(), marked);
}

// Leaving with unsaved changes asks once, whatever the way out: Cancel keeps the editor and the
// changes; Save All saves every modified file and leaves.
TEST_F(DefaultMacros, QuittingAsksOnceForAllUnsavedFilesCancelKeepsSaveAllSaves) {
    const std::string other = dir.File("other.c");
    std::ofstream(other, std::ios::binary) << "other\n";
    Type("x");
    ASSERT_EQ(Command("edit " + other), 0);
    Type("y");
    g_answer = 2;  // Cancel
    EXPECT_FALSE(AltF4());
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("demo.c"), std::string::npos) << g_boxes[0];
    EXPECT_NE(g_boxes[0].find("other.c"), std::string::npos) << g_boxes[0];
    Type("z");  // still editing
    EXPECT_EQ(Text(), "yzother\n");
    // Closing the main window and the quit command ask the same.
    ASSERT_NE(MainFrame().client, 0u);
    winsys::PostMsg(MainFrame().client, winsys::WM_CLOSE, 0, 0);
    EXPECT_FALSE(Pump());
    EXPECT_FALSE((Command("quit"), Pump()));
    ASSERT_EQ(g_boxes.size(), 3u);

    g_answer = 6;  // Save All
    EXPECT_TRUE(AltF4());
    EXPECT_EQ(g_boxes.size(), 4u);
    EXPECT_EQ(ReadFile(file), std::string("x") + kSource);
    EXPECT_EQ(ReadFile(other), "yzother\n");
}

TEST_F(DefaultMacros, QuittingAndDiscardingLeavesTheFilesAsTheyWere) {
    Type("x");
    g_answer = 7;  // Discard
    EXPECT_TRUE(AltF4());
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(ReadFile(file), kSource);
}

// The editor windows of the MDI frame.
int EditorWindowCount() {
    const WindowRecord* frame = MdiFrameObject();
    if (frame == nullptr || frame->first_child == nullptr) return 0;
    int n = 0;
    const WindowRecord* w = frame->first_child;
    do {
        ++n;
        w = w->sibling_next;
    } while (w != frame->first_child);
    return n;
}

// A new document's text counts as unsaved when leaving: the question lists it beside the named
// files, and Save All asks for its name in Save As after saving the named ones. Cancel there keeps
// the editor and the text; a name given saves the text there and the editor ends.
TEST_F(DefaultMacros, LeavingAsksAboutANewDocumentAndSaveAllAsksForItsName) {
    Type("x");
    Ctrl('n', 49);
    Type("new");
    g_answer = 6;  // Save All
    bool ended = true;
    EXPECT_TRUE(RunAnsweringForm([&] { ended = AltF4(); }, "Save As", PressEsc))
        << "Save All asked no name for the new document";
    EXPECT_FALSE(ended) << "Cancel in Save As let the editor end";
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("demo.c"), std::string::npos) << g_boxes[0];
    EXPECT_NE(g_boxes[0].find("\n    Untitled<1>"), std::string::npos) << g_boxes[0];
    EXPECT_EQ(ReadFile(file), std::string("x") + kSource);
    EXPECT_EQ(Text(), "new\n");

    const std::string named = dir.File("named.txt");
    EXPECT_TRUE(RunAnsweringForm([&] { ended = AltF4(); }, "Save As", TypedAndEntered(named)));
    EXPECT_TRUE(ended);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[1].find("demo.c"), std::string::npos) << "a saved file was listed again";
    EXPECT_EQ(ReadFile(named), "new\n");
}

// Two new documents in the question are told apart: each is named as its window's title names
// it, without the mark of unsaved changes.
TEST_F(DefaultMacros, TheQuitQuestionNamesNewDocumentsAsTheirWindowsAre) {
    Ctrl('n', 49);
    Type("one");
    Ctrl('n', 49);
    Type("two");
    g_answer = 2;  // Cancel
    EXPECT_FALSE(AltF4());
    ASSERT_EQ(g_boxes.size(), 1u);
    for (const char* name : {"\n    Untitled<1>", "\n    Untitled<2>"}) {
        const size_t at = g_boxes[0].find(name);
        ASSERT_NE(at, std::string::npos) << g_boxes[0];
        EXPECT_NE(g_boxes[0].substr(at + std::string(name).size(), 1), ">") << g_boxes[0];
        EXPECT_NE(g_boxes[0].substr(at + std::string(name).size(), 2), " *") << g_boxes[0];
    }
    EXPECT_EQ(g_boxes[0].find("a new document"), std::string::npos) << g_boxes[0];
}

// Save at the close of a new document asks for its name in Save As: Cancel there keeps the window
// and its text; a name given saves the text there and the window closes.
TEST_F(DefaultMacros, SaveAtTheCloseOfANewDocumentAsksForItsName) {
    Ctrl('n', 49);
    Type("new");
    g_answer = 6;  // Save
    EXPECT_TRUE(RunAnsweringForm([&] { Ctrl('w', 17); }, "Save As", PressEsc))
        << "Save asked no name";
    EXPECT_EQ(EditorWindowCount(), 2);
    EXPECT_EQ(Text(), "new\n");
    const std::string named = dir.File("closed.txt");
    EXPECT_TRUE(RunAnsweringForm([&] { Ctrl('w', 17); }, "Save As", TypedAndEntered(named)));
    EXPECT_EQ(ReadFile(named), "new\n");
    EXPECT_EQ(EditorWindowCount(), 1);
    EXPECT_EQ(g_boxes.size(), 2u);
    EXPECT_TRUE((Command("quit"), Pump())) << "nothing is left unsaved";
}

// A document window's close closes that window only; with unsaved changes that no other window
// shows it asks: Cancel keeps the window, Discard closes it and leaves the file, Save saves it.
// Ctrl+W, Ctrl+F4 and the window's own close (ON-CLOSE) do the same.
TEST_F(DefaultMacros, ClosingADocumentWindowAsksSaveDiscardCancelAndClosesOnlyIt) {
    const std::string b = dir.File("b.c"), c = dir.File("c.c");
    std::ofstream(b, std::ios::binary) << "b\n";
    std::ofstream(c, std::ios::binary) << "c\n";
    ASSERT_EQ(Command("edit " + b), 0);
    ASSERT_EQ(Command("edit " + c), 0);
    ASSERT_EQ(EditorWindowCount(), 3);

    // Unmodified: closes at once, without a question; the editor goes on with the others.
    Ctrl('w', 17);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(EditorWindowCount(), 2);
    EXPECT_FALSE(Pump());
    Type("1");
    EXPECT_EQ(Text(), "1b\n");  // the window below takes the keys

    g_answer = 2;  // Cancel
    Ctrl('w', 17);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("b.c"), std::string::npos) << g_boxes[0];
    EXPECT_EQ(EditorWindowCount(), 2);
    EXPECT_EQ(Text(), "1b\n");

    g_answer = 6;  // Save, through the window's own close
    const int32_t window = CurrentWindow()->id;
    EXPECT_EQ(CallNameInWindow(*session.in, window, "close_window", false, 0, nullptr), 0);
    Pump();
    EXPECT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(ReadFile(b), "1b\n");
    EXPECT_EQ(EditorWindowCount(), 1);

    g_answer = 7;  // Discard, by Ctrl+F4
    Type("2");
    Key(winsys::VK_F1 + 3, 62, 0, {{winsys::VK_CTRL, 29}});
    EXPECT_EQ(g_boxes.size(), 3u);
    EXPECT_EQ(ReadFile(file), kSource);
    // The last window closed leaves a new, empty document, so the menus and keys still work.
    EXPECT_EQ(EditorWindowCount(), 1);
    EXPECT_EQ(Text(), "\n");  // one empty line
    // A new document has no name: the question says what it is.
    Type("x");
    Ctrl('w', 17);
    ASSERT_EQ(g_boxes.size(), 4u);
    EXPECT_EQ(g_boxes[3], "Save the changes to the new document?");
    EXPECT_EQ(EditorWindowCount(), 1);
    EXPECT_EQ(Text(), "\n");
    // The discarded buffer is gone and the new one unchanged: leaving asks nothing more.
    EXPECT_TRUE((Command("quit"), Pump()));
    EXPECT_EQ(g_boxes.size(), 4u);
}

// New buffers end lines with LF and never wrap while typing; a loaded file keeps every byte the
// user does not edit, its own line ends included, also a binary one.
TEST_F(DefaultMacros, NewFilesSaveWithLfAndTypingNeverBreaksOrConvertsALine) {
    struct Case {
        const char* what;
        std::string bytes;  // "" for a new file
        std::string typed_at_end;
        std::string saved;
    };
    const std::string long_line(319, 'w');
    const std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x02", 18);
    const Case cases[] = {
        {"a new file", "", "a\rb", "a\nb\n"},
        {"a 319-character line", long_line + "\nnext\n", "x", long_line + "x\nnext\n"},
        {"CR LF lines", "one\r\ntwo\r\n", "!", "one!\r\ntwo\r\n"},
        {"no line end at all", "plain", "\rnew", "plain\nnew"},
        {"a binary file", binary, "z", binary.substr(0, 4) + "z" + binary.substr(4)},
        {"a final Ctrl-Z", "one\r\ntwo\r\n\x1a", "!", "one!\r\ntwo\r\n\x1a"},
        {"a final Ctrl-Z after LF", "x\ny\n\x1a", "!", "x!\ny\n\x1a"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = dir.File("case" + std::to_string(++n) + ".bin");
        if (!c.bytes.empty()) std::ofstream(name, std::ios::binary) << c.bytes;
        Command("edit " + name);
        // The end of the first line: typed text goes there; "\r" is Enter.
        Key(winsys::VK_END, 79);
        for (char ch : c.typed_at_end) {
            if (ch == '\r') {
                Key(winsys::VK_NEWLINE, 28, '\r');
            } else {
                Type(std::string(1, ch));
            }
        }
        Ctrl('s', 31);
        EXPECT_EQ(ReadFile(name), c.saved) << c.what;
    }
    // An empty file: typing reaches it at once; saved untouched it stays empty.
    for (const std::string typed : {"", "hi"}) {
        const std::string name = dir.File("empty" + typed + ".txt");
        std::ofstream(name, std::ios::binary).flush();
        Command("edit " + name);
        Pump();
        Type(typed);
        Ctrl('s', 31);
        EXPECT_EQ(ReadFile(name), typed);
    }
}

// "name" renames the buffer: the next save writes the new file and leaves the old one alone.
// "find" selects its match and wraps past the last one, saying so; "replace" says how many it
// changed.
TEST_F(DefaultMacros, NameRenamesFindSelectsAndWrapsReplaceCounts) {
    const std::string renamed = dir.File("renamed.c");
    EXPECT_EQ(Command("name " + renamed), 0);
    Type("/* */");
    Ctrl('s', 31);
    EXPECT_EQ(ReadFile(renamed), std::string("/* */") + kSource);
    EXPECT_EQ(ReadFile(file), kSource);

    // The selected match is what Ctrl+C copies.
    EXPECT_EQ(Command("find /main/"), 0);
    Ctrl('c', 46);
    Key(winsys::VK_END, 79, 0, {{winsys::VK_CTRL, 29}});
    Ctrl('v', 47);
    EXPECT_EQ(Text(), std::string("/* */int main(void) {\n    return 0;\n}main\n"));
    // From the end, the next "return" is found by wrapping to the top.
    EXPECT_EQ(Command("find /return/"), 0);
    EXPECT_EQ(MessageLine().current.view(), "Search wrapped to the top");
    Type("@");  // typed over the selected match
    EXPECT_EQ(Text(), std::string("/* */int main(void) {\n    @ 0;\n}main\n"));
    EXPECT_NE(Command("find /absent/"), 0);
    EXPECT_EQ(MessageLine().current.view(), "Not found: absent");
    Type("#");  // where the cursor stayed
    EXPECT_EQ(Text(), std::string("/* */int main(void) {\n    @# 0;\n}main\n"));

    Command("1");
    EXPECT_EQ(Command("replace /main/MAIN/"), 0);
    EXPECT_EQ(MessageLine().current.view(), "Replaced 2 occurrences");
    Command("1");
    EXPECT_EQ(Command("replace /MAIN(/m(/"), 0);
    EXPECT_EQ(MessageLine().current.view(), "Replaced 1 occurrence");
    EXPECT_NE(Command("replace /absent/x/"), 0);
    EXPECT_EQ(MessageLine().current.view(), "Not found: absent");
}

// Replacing while asking: each match is asked about; Yes replaces it, No goes on, All replaces
// it and every one after without asking; the message line counts what was replaced.
TEST_F(DefaultMacros, ReplaceAsksAtEachMatchAndCountsWhatItReplaced) {
    g_answers = {6, 7, 8};                          // Yes, No, All
    EXPECT_EQ(Command("replace_asking /n/N/"), 2);  // the count is its answer
    EXPECT_EQ(g_boxes.size(), 3u);
    EXPECT_EQ(Text(), "iNt main(void) {\n    returN 0;\n}\n");
    EXPECT_EQ(MessageLine().current.view(), "Replaced 2 occurrences");
    // One Ctrl+Z takes back every replacement the command made.
    Ctrl('z', 44);
    EXPECT_EQ(Text(), kSource);

    // A new text that holds the old one: the next match asked about is the next one after the
    // new text, never the old text inside it (All would go on for ever).
    Command("1");
    g_boxes.clear();
    g_answers = {6, 6, 6, 6};  // Yes to each
    EXPECT_EQ(Command("replace_asking /n/nn/"), 3);
    EXPECT_EQ(g_boxes.size(), 3u);
    EXPECT_EQ(Text(), "innt mainn(void) {\n    returnn 0;\n}\n");
    EXPECT_EQ(MessageLine().current.view(), "Replaced 3 occurrences");
}

// A search that cannot run says why instead of "Not found": a pattern that is no regular
// expression says where it is wrong, an unknown option is named. Nothing changes and no box
// asks anything.
TEST_F(DefaultMacros, ABadPatternOrOptionSaysWhatIsWrong) {
    struct BadCase {
        std::string command;
        std::string message;
    };
    const BadCase cases[] = {
        {"find /[/r", "Invalid regular expression at character 1: ["},
        {"find /ret(urn/r", "Invalid regular expression at character 4: ret(urn"},
        {"replace /ma[in/x/r", "Invalid regular expression at character 3: ma[in"},
        {"replace_asking /m{2,1}/x/u", "Invalid regular expression at character 2: m{2,1}"},
        {"find /main/q", "Unable to find main: Invalid option"},
        {"replace /main/x/q", "Unable to replace main: Invalid option"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.command);
        Command(c.command);
        EXPECT_EQ(MessageLine().current.view(), c.message);
    }
    // F3 repeats the last pattern and says the same again.
    Command("find /ret(urn/r");
    Key(winsys::VK_F1 + 2, 61);
    EXPECT_EQ(MessageLine().current.view(), "Invalid regular expression at character 4: ret(urn");
    EXPECT_EQ(Text(), kSource);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

// Ctrl+Tab and Ctrl+F6 step round every editor window, each of which then takes the keys.
TEST_F(DefaultMacros, CtrlTabAndCtrlF6StepThroughEveryWindow) {
    const std::string b = dir.File("b.c"), c = dir.File("c.c");
    std::ofstream(b, std::ios::binary) << "b\n";
    std::ofstream(c, std::ios::binary) << "c\n";
    ASSERT_EQ(Command("edit " + b), 0);
    ASSERT_EQ(Command("edit " + c), 0);
    std::set<std::string> seen;
    for (int step = 0; step < 3; ++step) {
        if (step == 1) {
            Key(winsys::VK_F1 + 5, 64, 0, {{winsys::VK_CTRL, 29}});  // Ctrl+F6
        } else {
            Key(winsys::VK_TAB, 15, 0, {{winsys::VK_CTRL, 29}});
        }
        Type(std::to_string(step));
        seen.insert(Text().substr(1, 2));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"in", "b\n", "c\n"}));
    EXPECT_TRUE(g_boxes.empty());
}

// A document window's system menu shows the keys that reach its commands through the default
// keys: Ctrl+F4 closes it, Ctrl+F6 goes to the next window.
TEST_F(DefaultMacros, ADocumentsSystemMenuShowsTheKeysOfItsCommands) {
    const winsys::Hwnd menu = QuerySystemMenu(winsys::Hwnd(CurrentWindow()->frame_handle));
    ASSERT_NE(menu, winsys::Hwnd(0));
    const auto text = [&](uint16_t id) {
        char item[64] = {};
        winsys::SendMsg(menu, winsys::MM_QUERYITEMTEXT, winsys::MakeParam(id, sizeof item),
                        winsys::MParam(item));
        return std::string(item);
    };
    EXPECT_NE(text(winsys::SC_CLOSE).find("\tCtrl+F4"), std::string::npos)
        << text(winsys::SC_CLOSE);
    EXPECT_NE(text(winsys::SC_NEXTWINDOW).find("\tCtrl+F6"), std::string::npos)
        << text(winsys::SC_NEXTWINDOW);
    // Keys nothing binds are not shown.
    EXPECT_EQ(text(winsys::SC_MOVE).find('\t'), std::string::npos) << text(winsys::SC_MOVE);
}

// Ctrl+A selects the whole text, its final line end too; Ctrl+Insert copies, Shift+Insert pastes,
// Shift+Delete cuts.
TEST_F(DefaultMacros, SelectAllAndTheInsertDeleteClipboardKeys) {
    Ctrl('a', 30);
    Key(winsys::VK_INSERT, 82, 0, {{winsys::VK_CTRL, 29}});
    Key(winsys::VK_END, 79, 0, {{winsys::VK_CTRL, 29}});
    Key(winsys::VK_NEWLINE, 28, '\r');
    ShiftKey(winsys::VK_INSERT, 82);
    // the line Enter made stays after the pasted text, which brought its own line end
    const std::string both = std::string(kSource) + kSource + "\n";
    EXPECT_EQ(Text(), both);
    Ctrl('a', 30);
    ShiftKey(winsys::VK_DELETE, 83);
    EXPECT_EQ(Text(), "");
    ShiftKey(winsys::VK_INSERT, 82);
    EXPECT_EQ(Text(), both);
}

TEST_F(DefaultMacros, ShiftRightSelectsAndTheClipboardCopiesAndPastes) {
    ShiftKey(winsys::VK_RIGHT, 77);
    ShiftKey(winsys::VK_RIGHT, 77);
    ShiftKey(winsys::VK_RIGHT, 77);
    Ctrl('c', 46);
    Key(winsys::VK_END, 79);
    Ctrl('v', 47);
    EXPECT_EQ(Text(), "int main(void) {int\n    return 0;\n}\n");
    // Cut takes the selection out and the clipboard keeps it.
    Key(winsys::VK_HOME, 71);
    ShiftKey(winsys::VK_RIGHT, 77);
    ShiftKey(winsys::VK_RIGHT, 77);
    ShiftKey(winsys::VK_RIGHT, 77);
    ShiftKey(winsys::VK_RIGHT, 77);
    Ctrl('x', 45);
    EXPECT_EQ(Text(), "main(void) {int\n    return 0;\n}\n");
    Key(winsys::VK_DOWN, 80);
    Ctrl('v', 47);
    EXPECT_EQ(Text(), "main(void) {int\nint     return 0;\n}\n");
}

// Insert switches typing to overwriting (the status line says "Rep") and back.
TEST_F(DefaultMacros, InsertSwitchesBetweenInsertingAndOverwriting) {
    Key(winsys::VK_INSERT, 82);
    Type("XY");
    Key(winsys::VK_INSERT, 82);
    Type("Z");
    Ctrl('s', 31);
    EXPECT_EQ(ReadFile(file), "XYZt main(void) {\n    return 0;\n}\n");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

TEST_F(DefaultMacros, EditingKeysMoveAndDelete) {
    Key(winsys::VK_DOWN, 80);
    Key(winsys::VK_END, 79);
    Key(winsys::VK_BACKSPACE, 14, 8);  // the ";" goes
    Key(winsys::VK_HOME, 71);
    Key(winsys::VK_DELETE, 83);
    Key(winsys::VK_TAB, 15, 9);
    EXPECT_EQ(Text(), "int main(void) {\n\t   return 0\n}\n");
    Key(winsys::VK_HOME, 71, 0, {{winsys::VK_CTRL, 29}});
    Type("A");
    Key(winsys::VK_END, 79, 0, {{winsys::VK_CTRL, 29}});
    Type("Z");
    EXPECT_EQ(Text(), "Aint main(void) {\n\t   return 0\n}Z\n");
    // Esc goes to the command line; the text stays as it is and no error is shown.
    Key(winsys::VK_ESC, 1, 27);
    EXPECT_EQ(Text(), "Aint main(void) {\n\t   return 0\n}Z\n");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

// Ctrl+Left and Ctrl+Right move by words (every byte of a multibyte character is a word's),
// with Shift they select; Delete and Backspace take the selection, join the next line at a
// line's end and the line above at a line's start. Each case starts from the same file and is
// checked in the saved bytes.
TEST_F(DefaultMacros, WordMovesAndDeletingAcrossLinesAndSelections) {
    const std::string text = "caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9\n"
                             "\xE4\xB8\xAD\xE6\x96\x87 \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\n"
                             "end\n";
    // The keys as Keys() reads them.
    struct Case {
        const char* keys;
        std::string saved;
    } cases[] = {
        {"RRrD", "caf\xC3\xA9 na\xC3\xAFve \n" + text.substr(text.find('\n') + 1)},
        {"ELlD", "caf\xC3\xA9 r\xC3\xA9sum\xC3\xA9\n" + text.substr(text.find('\n') + 1)},
        {"RRRRRX", "caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9\n"
                   "\xE4\xB8\xAD\xE6\x96\x87 X\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\nend\n"},
        {"vHL!", "caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9!\n" + text.substr(text.find('\n') + 1)},
        {"vHLLL!", "caf\xC3\xA9 !na\xC3\xAFve r\xC3\xA9sum\xC3\xA9\n" +
                       text.substr(text.find('\n') + 1)},
        {"vHB", "caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9\xE4\xB8\xAD\xE6\x96\x87 "
                "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\nend\n"},
        {"ED", "caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9\xE4\xB8\xAD\xE6\x96\x87 "
               "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\nend\n"},
        {">>B", "f\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9\n" + text.substr(text.find('\n') + 1)},
        {"vvvED", text},  // nothing after the last line to join
        {"HB", text},     // nothing before the first line
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = dir.File("words" + std::to_string(++n) + ".txt");
        EXPECT_EQ(TypedAndSaved(name, text, c.keys), c.saved) << c.keys;
    }
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

// A key that types text replaces the selection shown (a character, Enter, Tab); undo takes the
// typing and the selection's text back in one step. Other keys pressed over the selection do
// what they always do: Shift with a move extends it. Each case starts from the same file, in a
// document of its own opened while the last case's selection may still be shown (Shift and a move
// start a new selection all the same), and is checked in the saved bytes.
TEST_F(DefaultMacros, TypingOverASelectionReplacesIt) {
    const std::string rest = "\n\xE4\xB8\xAD\xE6\x96\x87 x\nend\n";
    const std::string text = "caf\xC3\xA9 na\xC3\xAFve" + rest;
    struct Case {
        const char* keys;  // as Keys() reads them
        std::string saved;
    } cases[] = {
        {">>>X", "X\xC3\xA9 na\xC3\xAFve" + rest},
        {">>>>XY", "XY na\xC3\xAFve" + rest},  // the selection ends after a two-byte character
        {">>>B", "\xC3\xA9 na\xC3\xAFve" + rest},
        {">>\n", "\nf\xC3\xA9 na\xC3\xAFve" + rest},
        {">>\t", "\tf\xC3\xA9 na\xC3\xAFve" + rest},
        {"E>>Z", "caf\xC3\xA9 na\xC3\xAFveZ\xE4\xB8\xAD\xE6\x96\x87 x\nend\n"},  // a line end
        {">>>XYU", text},    // one undo: the typing and the selection's text
        {">>>XYUX", "X\xC3\xA9 na\xC3\xAFve" + rest},  // and the selection shown again
        {"X>", "Xcaf\xC3\xA9 na\xC3\xAFve" + rest},  // nothing typed over: nothing goes
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = dir.File("over" + std::to_string(++n) + ".txt");
        EXPECT_EQ(TypedAndSaved(name, text, c.keys), c.saved) << c.keys;
    }
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

// Shift and a move select in the document in front while another document still shows a
// selection: the other one's selection goes and a new one starts at the cursor.
TEST_F(DefaultMacros, ShiftAndAMoveSelectWhileAnotherDocumentShowsASelection) {
    Keys("E>");
    const std::string other = dir.File("other.txt");
    std::ofstream(other, std::ios::binary) << "abcdef\n";
    ASSERT_EQ(Command("edit " + other), 0);
    Keys(">>>D");
    Ctrl('s', 31);
    EXPECT_EQ(ReadFile(other), "def\n");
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
    Key(winsys::VK_F1 + 2, 61);
    Type("#");  // typed over the selected match
    EXPECT_EQ(Text(), "one\ntwo\n3:#hree\n");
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

// Go to Line (its form, and a number on the command line) goes to the start of the line; a
// number past the last line goes to the last line and says so; a text that is no line number
// says so and leaves the cursor where it was. Where the cursor went shows by the "#" typed there.
TEST_F(DefaultMacros, GoToLineGoesToTheLastLineForANumberPastItAndSaysWhatIsNoNumber) {
    struct Case {
        std::string typed, text, message;
    };
    const std::vector<Case> cases{
        {"2", "int main(void) {\n#    return 0;\n}\n", ""},
        {"999", "int main(void) {\n    return 0;\n#}\n", "Line 999 is past the end: the last line is 3"},
        {"abc", "int m#ain(void) {\n    return 0;\n}\n", "Not a line number: abc"},
        {"-1", "int m#ain(void) {\n    return 0;\n}\n", "Not a line number: -1"},
        {" 3 ", "int main(void) {\n    return 0;\n#}\n", ""},
    };
    for (const bool form : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((form ? "form: " : "command line: ") + c.typed);
            if (!form && c.typed.find_first_not_of("0123456789") != std::string::npos) continue;
            EXPECT_EQ(Command("1"), 0);
            for (int i = 0; i < 5; ++i) Key(winsys::VK_RIGHT, 77);
            NXMESSAGE("");
            if (form) {
                ASSERT_TRUE(CommandAnsweringForm("go_to_line", "Go to Line", c.typed))
                    << "the form was never shown";
            } else {
                Command(c.typed);
            }
            EXPECT_EQ(MessageLine().current.view(), c.message);
            Type("#");
            EXPECT_EQ(Text(), c.text);
            Command("undo_step");
            ASSERT_EQ(Text(), kSource);
        }
    }
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

// Editing a file that another window shows already brings that window forward with the keys:
// what is typed next goes into that file, not into the window that was in front.
TEST_F(DefaultMacros, EditingAFileShownAlreadyBringsItsWindowForward) {
    const std::string other = dir.File("other.c");
    std::ofstream(other, std::ios::binary) << "other\n";
    ASSERT_EQ(Command("edit " + other), 0);
    Type("o");
    EXPECT_EQ(Text(), "oother\n");
    ASSERT_EQ(Command("edit " + file), 0);
    Type("d");
    EXPECT_EQ(Text(), std::string("d") + kSource);
    EXPECT_EQ(ReadFile(other), "other\n");
    ASSERT_EQ(Command("edit " + other), 0);
    Type("p");
    EXPECT_EQ(Text(), "opother\n");  // where its cursor was left
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

// A file that cannot be opened says why on the message line, a folder says it is one; neither
// opens a window, and the document the user was in keeps the keys and its text.
TEST_F(DefaultMacros, EditingAFolderOrAFileThatCannotBeOpenedSaysWhy) {
    const std::string folder = dir.File("sub");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string loop = dir.File("loop");  // a link to itself: no user can open it
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    const int32_t window = CurrentWindow()->id;
    const struct {
        std::string command, said;
    } cases[] = {
        {"edit " + folder, folder + " is a folder"},
        {"edit  " + loop + " ", "Unable to edit " + loop + ": Path not found"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(Command(c.command), 0) << c.command;
        EXPECT_EQ(MessageLine().current.view(), c.said);
        EXPECT_EQ(CurrentWindow()->id, window) << c.command;
    }
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before);
    Type("x");
    EXPECT_EQ(Text(), std::string("x") + kSource);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

// Save As onto a folder asks nothing and writes nothing: the message line says the name is a
// folder, the document keeps its name and the current folder stays as it was.
TEST_F(DefaultMacros, SaveAsOntoAFolderSaysItIsOneAndKeepsTheDocumentsName) {
    const std::string folder = dir.File("sub");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    Type("x");
    EXPECT_NE(Command("save_as " + folder), 0);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
    EXPECT_EQ(MessageLine().current.view(), folder + " is a folder");
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before);
    Ctrl('s', 31);
    EXPECT_EQ(ReadFile(file), std::string("x") + kSource);
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// A save that fails names the file on the message line and says why: Save As into a folder that
// does not exist (the document keeps its old name), and Ctrl+S once the document's folder is
// gone. The save's own message, which says what it was doing (and where an old text is kept,
// when it had to keep one), is the one left on the line. Nothing is written. The file went with
// its folder, so before the second save a box asks whether to write it all the same: Yes takes
// its first button, Overwrite.
TEST_F(DefaultMacros, ASaveThatFailsNamesTheFile) {
    g_answers = {7, 6};
    const std::string missing = dir.File("gone") + "/new.c";
    Type("x");
    EXPECT_NE(Command("save_as " + missing), 0);
    EXPECT_EQ(MessageLine().current.view(), "Save failed renaming " + missing + ": File not found");
    Ctrl('s', 31);
    EXPECT_EQ(ReadFile(file), std::string("x") + kSource);

    const std::string folder = dir.File("sub"), inside = folder + "/in.c";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::ofstream(inside) << "in\n";
    ASSERT_EQ(Command("edit " + inside), 0);
    ASSERT_EQ(unlink(inside.c_str()), 0);
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    Type("y");
    Ctrl('s', 31);
    EXPECT_EQ(MessageLine().current.view(), "Save failed renaming " + inside + ": File not found");
    struct stat st {};
    EXPECT_NE(stat(folder.c_str(), &st), 0);
    // Each failed save also says in a box that the file was not saved, why, and that the
    // buffer still holds the text.
    ASSERT_EQ(g_boxes.size(), 3u);
    EXPECT_NE(g_boxes[1].find(inside), std::string::npos) << g_boxes[1];
    EXPECT_EQ(g_boxes[2], inside + " was not saved.\n\nSave failed renaming " + inside +
                              ": File not found\n\nThe buffer still holds the text: save it "
                              "again, or under another name.");
}

// In a form, Enter presses the button Tab went to: Cancel ends Find without finding, OK finds;
// with the focus in the text box or on one of Find's check boxes (Ignore case, Regular
// expression) Enter presses the default button, OK. What the search did shows by the "#" typed
// next: over the found text, or at the cursor where nothing was found.
TEST_F(DefaultMacros, EnterInAFormPressesTheButtonThatHasTheFocus) {
    struct Case {
        int tabs;
        std::string text;
    };
    const std::vector<Case> cases{
        {0, "int main(void) {\n    # 0;\n}\n"},
        {1, "int main(void) {\n    # 0;\n}\n"},
        {2, "int main(void) {\n    # 0;\n}\n"},
        {3, "int main(void) {\n    # 0;\n}\n"},
        {4, "#int main(void) {\n    return 0;\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tabs) + " Tab");
        EXPECT_EQ(Command("1"), 0);
        ASSERT_TRUE(CommandAnsweringForm("find_text", "Find", "return", c.tabs))
            << "the form was never shown";
        Type("#");
        EXPECT_EQ(Text(), c.text);
        Command("undo_step");
        ASSERT_EQ(Text(), kSource);
    }
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

// The Open form's list from the keys alone: Tab goes to it, Down moves along it and puts the name
// there into the text box (Shift+Tab and Enter there open it), Enter on a folder shows that
// folder and Enter on a file opens it.
TEST_F(DefaultMacros, TheOpenFormsListIsUsedFromTheKeys) {
    const std::string pick = dir.File("pick"), folder = pick + "/sub";
    ASSERT_EQ(mkdir(pick.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::ofstream(folder + "/inner.txt", std::ios::binary) << "inner\n";
    std::ofstream(pick + "/other.txt", std::ios::binary) << "other\n";
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(pick.c_str()), 0);
    const auto press = [](uint16_t vk, char ch, uint8_t scan, bool shift = false) {
        if (shift) winsys::InjectKey({winsys::VK_SHIFT, 0, 42});
        winsys::InjectKey({vk, uint16_t(ch), scan});
        winsys::InjectKey({vk, uint16_t(ch), scan, true});
        if (shift) winsys::InjectKey({winsys::VK_SHIFT, 0, 42, true});
    };
    const auto open_by_keys = [&](const std::function<void()>& keys) {
        bool sent = false;
        winsys::SetIdleHook([&] {
            if (sent) return false;
            for (winsys::Hwnd w = winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop);
                 w != 0; w = winsys::QueryWindow(w, winsys::Relation::kNext)) {
                if (!winsys::IsWindowVisible(w) || winsys::GetWindowText(w) != "Open") continue;
                keys();
                sent = true;
                return true;
            }
            return false;
        });
        Command("open_file");
        winsys::SetIdleHook(nullptr);
        return sent;
    };
    // The list holds "../", "sub/", "other.txt".
    EXPECT_TRUE(open_by_keys([&] {
        press(winsys::VK_TAB, '\t', 15);
        for (int i = 0; i < 2; ++i) press(winsys::VK_DOWN, 0, 80);
        press(winsys::VK_TAB, '\t', 15, true);
        press(winsys::VK_NEWLINE, '\r', 28);
    }));
    EXPECT_EQ(Text(), "other\n");
    EXPECT_TRUE(open_by_keys([&] {
        press(winsys::VK_TAB, '\t', 15);
        press(winsys::VK_DOWN, 0, 80);
        press(winsys::VK_NEWLINE, '\r', 28);  // shows sub/: "../", "inner.txt"
        press(winsys::VK_DOWN, 0, 80);
        press(winsys::VK_NEWLINE, '\r', 28);
    }));
    EXPECT_EQ(Text(), "inner\n");
    ASSERT_EQ(chdir(before), 0);
    EXPECT_EQ(ReadFile(folder + "/inner.txt"), "inner\n");
    EXPECT_EQ(ReadFile(pick + "/other.txt"), "other\n");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

// Browsing to another folder in Open (or Save As) and cancelling leaves the current folder as it
// was, so that a relative name edited later is found where it was before.
TEST_F(DefaultMacros, ACancelledOpenFormLeavesTheCurrentFolderAsItWas) {
    const std::string sub = dir.File("sub");
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    std::ofstream(dir.File("doc03.txt"), std::ios::binary) << "start folder\n";
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(sub.c_str()), 0);
    for (const char* command : {"open_file", "save_as"}) {
        SCOPED_TRACE(command);
        const auto up_and_cancel = [] {
            for (char ch : std::string("..")) winsys::InjectChar(ch);
            Press(winsys::VK_NEWLINE, '\r', 28);  // the list shows the folder above
            PressEsc();
        };
        EXPECT_TRUE(RunAnsweringForm([&] { Command(command); },
                                     command == std::string("open_file") ? "Open" : "Save As",
                                     up_and_cancel));
        char now[4096];
        ASSERT_NE(getcwd(now, sizeof now), nullptr);
        EXPECT_EQ(std::string(now), sub);
    }
    EXPECT_EQ(Command("edit ../doc03.txt"), 0);
    EXPECT_EQ(Text(), "start folder\n");
    ASSERT_EQ(chdir(before), 0);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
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
              "Lexer definition error in c.qlx: Not enough memory (c]keywords=\")");
    // With the line that could not be read; while a file's first error shows, a later one of
    // the same file does not replace it.
    ClearMessageLine();
    const std::string with_line("d.qlx\0-3555 c]KEYWRDS=int\0" "12", 28);
    argument.assign(with_line);
    const CallArgument arg2{kArgLstr, 0, argument.get()};
    EXPECT_EQ(CallNameInWindow(*session.in, window, "_clex_error", false, 1, &arg2), 0);
    const std::string first = "Lexer definition error in d.qlx line 12: Invalid name (c]KEYWRDS=int)";
    EXPECT_EQ(MessageLine().current.view(), first);
    const std::string later("d.qlx\0-3555 c]BAD=1\0" "20", 22);
    argument.assign(later);
    const CallArgument arg3{kArgLstr, 0, argument.get()};
    EXPECT_EQ(CallNameInWindow(*session.in, window, "_clex_error", false, 1, &arg3), 0);
    EXPECT_EQ(MessageLine().current.view(), first);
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

// What the macros' object_rectangle and move_object see of a document window: its frame in the
// main window's document area (x, y from the top left, width, height, read in pixels and set in
// the window's scale, twips), where it stands in normal state; while it fills the main window,
// the place it goes back to when restored.
TEST_F(DefaultMacros, ADocumentWindowsRectangleIsWhereItsFrameStands) {
    WindowRecord* document = CurrentWindow();
    ASSERT_NE(document, nullptr);
    const winsys::Hwnd frame = winsys::Hwnd(document->frame_handle);
    ASSERT_NE(frame, 0u);
    using Rect = std::array<int32_t, 4>;
    const auto shown = [&] {  // the frame as the window system has it, y from the top
        winsys::WindowPos pos;
        winsys::QueryWindowPos(frame, &pos);
        winsys::WindowPos area;
        winsys::QueryWindowPos(winsys::GetParent(frame), &area);
        return Rect{pos.x, area.cy - pos.y - pos.cy, pos.cx, pos.cy};
    };
    const auto answered = [&] {
        Rect rect{};
        GetObjectPosition(document, rect.data(), 'C');
        return rect;
    };
    constexpr int32_t kTwips = 15;  // per pixel
    const auto move = [&](const Rect& pixels) {
        const int32_t twips[4] = {pixels[0] * kTwips, pixels[1] * kTwips, pixels[2] * kTwips,
                                  pixels[3] * kTwips};
        MoveObjectWindow(document, twips, 'C');
        Pump();
    };
    SetWindowState(frame, 'N');
    Pump();
    EXPECT_GT(answered()[2], 0);
    EXPECT_EQ(answered(), shown());
    move({10, 20, 300, 200});
    EXPECT_EQ(shown(), (Rect{10, 20, 300, 200}));
    EXPECT_EQ(answered(), shown());

    // Maximized: the rectangle it is restored to is read and set.
    SetWindowState(frame, 'M');
    Pump();
    EXPECT_EQ(answered(), (Rect{10, 20, 300, 200}));
    move({30, 40, 320, 220});
    EXPECT_EQ(QueryWindowState(frame), 'M');
    EXPECT_EQ(answered(), (Rect{30, 40, 320, 220}));
    SetWindowState(frame, 'N');
    Pump();
    EXPECT_EQ(shown(), (Rect{30, 40, 320, 220}));
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

// The default macros on a screen much larger than the editor's main window.
class DefaultMacrosOnALargeScreen : public DefaultMacros {
  protected:
    DefaultMacrosOnALargeScreen() {
        desktopWidth = 1600;
        desktopHeight = 1000;
    }
    // Runs the command; the form it opens, titled `title`, is answered with Esc once the loop
    // waits for it. The form's frame as it was shown (empty when it never was).
    winsys::Rect FormShownBy(const std::string& command, const std::string& title) {
        winsys::Rect shown;
        winsys::SetIdleHook([&] {
            if (!shown.Empty()) return false;
            for (winsys::Hwnd w = winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop);
                 w != 0; w = winsys::QueryWindow(w, winsys::Relation::kNext)) {
                if (!winsys::IsWindowVisible(w) || winsys::GetWindowText(w) != title) continue;
                winsys::WindowPos pos;
                winsys::QueryWindowPos(w, &pos);
                shown = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
                winsys::InjectKey({winsys::VK_ESC, 0, 1});
                winsys::InjectKey({winsys::VK_ESC, 0, 1, true});
                return true;
            }
            return false;
        });
        Command(command);
        winsys::SetIdleHook(nullptr);
        return shown;
    }
};

// The forms the default macros open (Go to Line, Find, and Save As with its list of files) are
// centred on the editor's main window wherever it stands on the screen, and kept on the screen
// when the main window hangs over its edge.
TEST_F(DefaultMacrosOnALargeScreen, FormsAreCentredOnTheMainWindowAndKeptOnTheScreen) {
    const winsys::Hwnd main = MainFrameWindow();
    ASSERT_NE(main, 0u);
    const winsys::Rect screen{0, 0, 1600, 1000};
    const std::vector<std::pair<std::string, std::string>> forms{
        {"go_to_line", "Go to Line"}, {"find_text", "Find"}, {"save_as", "Save As"}};
    // Main windows (left, bottom, right, top) on the right, on the left near the top, and over
    // the bottom right corner.
    for (const winsys::Rect frame :
         {winsys::Rect{1000, 100, 1560, 800}, winsys::Rect{40, 480, 640, 980},
          winsys::Rect{1300, -300, 1900, 200}}) {
        winsys::SetWindowPos(main, 0, frame.left, frame.bottom, frame.Width(), frame.Height(),
                             winsys::SWP_MOVE | winsys::SWP_SIZE);
        Pump();
        const bool inside = frame.Intersect(screen).Width() == frame.Width() &&
                            frame.Intersect(screen).Height() == frame.Height();
        for (const auto& [command, title] : forms) {
            SCOPED_TRACE(title + " over " + std::to_string(frame.left) + "," +
                         std::to_string(frame.bottom));
            const winsys::Rect form = FormShownBy(command, title);
            ASSERT_FALSE(form.Empty()) << "the form was never shown";
            EXPECT_GE(form.left, 0);
            EXPECT_GE(form.bottom, 0);
            EXPECT_LE(form.right, screen.right);
            EXPECT_LE(form.top, screen.top);
            if (inside) {
                EXPECT_NEAR(form.left + form.right, frame.left + frame.right, 2);
                EXPECT_NEAR(form.bottom + form.top, frame.bottom + frame.top, 2);
            } else {  // as near the main window's centre as the screen allows
                EXPECT_EQ(form.right, screen.right);
                EXPECT_EQ(form.bottom, 0);
            }
        }
    }
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

}  // namespace
