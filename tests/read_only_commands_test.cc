// Commands in read-only mode, over the whole program as the default start file starts it: every
// command that changes text is refused with "Command not allowed in Read only mode" (rc -2099)
// and leaves the buffer as it was, whether it comes from the command line or from a menu item
// (which runs its command through the execute export); the same command, once the buffer is
// read-write again, does change the text. And no command of the names table, run in a
// read-only buffer with the argument a user would give it, changes that buffer's text.
#include "tests/default_macros_fixture.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/property_numbers.h"
#include "desktop/objects/properties/property_api.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/commands/command_execution.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "winsys/core/window.h"
#include "winsys/testing/input_testing.h"
#include "winsys/testing/message_loop_testing.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace default_macros;

constexpr char kRefusal[] = "Command not allowed in Read only mode";

class ReadOnlyCommands : public DefaultMacrosApi {
  protected:
    void SetReadOnly(bool on) {
        ASSERT_EQ(object_api::NXPROPSETI(0, kPropBufferReadOnly, on ? 1 : 0), 0);
        ASSERT_EQ(object_api::NXPROPSETI(0, kPropReadOnlyMode, on ? 1 : 2), 0);
    }
    // The file written with the text, opened in a document of its own.
    void EditFresh(const std::string& name, const std::string& text) {
        const std::string path = dir.File(name);
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_EQ(Command("edit " + path), 0);
        ASSERT_EQ(Text(), text);
    }
    // The line run in the window as the command line runs what was typed into it (its flags
    // ask for the checks of the window the command runs in).
    int32_t RunLine(int32_t window, const std::string& line) {
        constexpr int32_t kCommandLineFlags = 608;
        const int32_t status =
            ExecuteCommandInWindow(*session.in, window, line, kCommandLineFlags, true);
        Pump();
        return status;
    }
    // While `run` runs, each form that comes up (a window titled `title`) gets the next text of
    // `answers` typed and Enter; any other form, or one past the answers, gets Esc.
    int32_t AnsweringForms(const std::string& title, std::vector<std::string> answers,
                           const std::function<int32_t()>& run) {
        size_t next = 0;
        winsys::SetIdleHook([&] {
            for (winsys::Hwnd w = winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop);
                 w != 0; w = winsys::QueryWindow(w, winsys::Relation::kNext)) {
                if (!winsys::IsWindowVisible(w) || winsys::GetWindowText(w).rfind("Norvex", 0) == 0)
                    continue;
                if (winsys::GetWindowText(w) == title && next < answers.size()) {
                    for (char ch : answers[next++]) winsys::InjectChar(ch);
                    winsys::InjectKey({winsys::VK_NEWLINE, '\r', 28});
                    winsys::InjectKey({winsys::VK_NEWLINE, '\r', 28, true});
                } else {
                    winsys::InjectKey({winsys::VK_ESC, 0x1B, 1});
                    winsys::InjectKey({winsys::VK_ESC, 0x1B, 1, true});
                }
                return true;
            }
            return false;
        });
        const int32_t status = run();
        winsys::SetIdleHook(nullptr);
        Pump();
        return status;
    }
    // The command line run in the current window, its forms answered as above.
    int32_t CommandAnsweringForms(const std::string& line, const std::string& title,
                                  std::vector<std::string> answers) {
        return AnsweringForms(title, std::move(answers),
                              [&] { return RunLine(CurrentWindow()->id, line); });
    }
};

// Each command that changes text, with what the buffer needs for it to change something: keys
// typed before (an edit to undo, a selection to cut, a clipboard text to paste) and the forms
// it asks in.
struct ChangingCommand {
    const char* line;
    const char* keys_before;  // as Keys() reads them; "c" copies the selection first
    std::vector<std::string> form_answers;  // for forms titled "Replace"
};

const ChangingCommand kChangingCommands[] = {
    {"replace /return/RETURN/", "", {}},
    {"replace /{r?t}/<#0>/r", "", {}},
    {"replace_asking /int/INT/", "", {}},
    {"replace_text", "", {"main", "MAIN"}},
    {"delete_all", "", {}},
    {"paste_clipboard", "c", {}},
    {"cut_selection_to_clipboard", ">>", {}},
    {"key_enter", "", {}},
    {"key_tab", "", {}},
    {"key_delete", "", {}},
    {"key_backspace", "E", {}},
    {"undo_step", "xyz", {}},
    {"redo_step", "xyzU", {}},
};

// From the command line and from a menu item: refused in read-only mode with the message and
// rc -2099, the text kept; once read-write, the same command changes the text.
TEST_F(ReadOnlyCommands, EveryCommandThatChangesTextIsRefusedInReadOnlyMode) {
    g_answer = 8;  // replace_asking's question: All
    int n = 0;
    for (const ChangingCommand& c : kChangingCommands) {
        SCOPED_TRACE(c.line);
        EditFresh("f" + std::to_string(n++) + ".c", kSource);
        std::string keys = c.keys_before;
        if (keys == "c") {
            ShiftKey(winsys::VK_DOWN, 80);
            Ctrl('c', 46);
            Key(winsys::VK_UP, 72);
        } else {
            Keys(keys.c_str());
        }
        const std::string before = Text();
        SetReadOnly(true);
        for (const bool from_menu : {false, true}) {
            ClearMessageLine();
            // A menu item runs its command as the execute export does.
            const int32_t status =
                from_menu ? AnsweringForms("Replace", c.form_answers,
                                           [&] { return NXEXECUTE(0, c.line, "SMD"); })
                          : CommandAnsweringForms(c.line, "Replace", c.form_answers);
            EXPECT_EQ(status, kErrReadOnlyMode) << (from_menu ? "menu" : "command line");
            EXPECT_EQ(Text(), before) << (from_menu ? "menu" : "command line");
            EXPECT_EQ(MessageLine().current.view(), kRefusal);
        }
        SetReadOnly(false);
        CommandAnsweringForms(c.line, "Replace", c.form_answers);
        EXPECT_NE(Text(), before) << "read-write, the command changes nothing";
    }
}

// Every command of the names table, run on the command line in a read-only buffer with a
// selection shown and text on the clipboard, with the argument a user would give it, leaves
// the buffer's text as it was; the forms it opens are cancelled and its questions answered
// Yes. Left out: what ends the editor, closes the document or deletes its buffer, and what
// follows the mouse or a pop-up menu.
TEST_F(ReadOnlyCommands, NoCommandChangesAReadOnlyBuffer) {
    const std::set<std::string> left_out = {
        "quit", "-on-exit", "close-window", "DLLdelete-buffer-cl", "dialog-cancel",
        // These hold the input until a menu item is chosen or the mouse button comes up.
        "show-text-popup", "mouse-click", "mouse-extend-selection", "mouse-select-word",
    };
    const std::vector<std::pair<std::string, std::string>> arguments = {
        {"replace", "/return/RETURN/"}, {"replace-asking", "/int/INT/"},
        {"find", "/main/"},             {"0", "2"},
        {"save-as", dir.File("copy.c")}, {"name", dir.File("renamed.c")},
        {"edit", dir.File("other.c")},
    };
    g_answer = 6;  // Yes
    ShiftKey(winsys::VK_DOWN, 80);
    Ctrl('c', 46);
    SetReadOnly(true);
    const int32_t document = CurrentWindow()->id;
    NamesTable* names = session.in->names;
    std::vector<std::string> commands;
    for (int32_t i = 1; i < names->count; ++i) {
        const NameEntry& entry = names->entries[i];
        if (entry.kind & kNameCommand) commands.emplace_back(EntryName(names, entry));
    }
    ASSERT_GT(commands.size(), 50u);
    for (const std::string& name : commands) {
        if (left_out.count(name)) continue;
        SCOPED_TRACE(name);
        std::string line = name;
        for (char& ch : line) {
            if (ch == '-') ch = '_';
        }
        for (const auto& [command, argument] : arguments) {
            if (command == name) line = name == "0" ? argument : line + " " + argument;
        }
        // In the document, also when the command before brought another window forward.
        ASSERT_TRUE(IsWindowIdValid(document));
        int32_t previous = 0;
        SelectWindowById(document, &previous);
        SetReadOnly(true);  // again: "read_only_mode_toggle" switches it off
        CommandAnsweringForms(line, "", {});
        char text[4096] = {};
        const int n = NXGETTEXT(document, int32_t(sizeof text) - 1, 0, text);
        EXPECT_EQ(std::string(text, n > 0 ? size_t(n) : 0), kSource);
    }
}

}  // namespace
