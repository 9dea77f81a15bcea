// The editor as a user gets it, for the end-to-end tests of the default macros: the program
// started from the default start file the build writes beside nx, a C file given on its command
// line, keys typed on a headless window system and every message box answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "desktop/controls/controls_install.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/program_exit_request.h"
#include "desktop/frontend/program_session.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/objects/object_model_install.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/editing/cursor/text_at_cursor.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/commands/command_line.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/exports/variable_api.h"
#include "engine/macro/modules/dll_loader.h"
#include "engine/macro/testing/dll_loader_testing.h"
#include "tests/program_launch.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/input_testing.h"
#include "winsys/testing/message_loop_testing.h"
#include "winsys/tests/winsys_fixture.h"

namespace default_macros {
using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

inline constexpr char kSource[] = "int main(void) {\n    return 0;\n}\n";

// Every message box the macros open: its text, answered with the next of `g_answers` while
// there are any, then with `g_answer`.
inline std::vector<std::string> g_boxes;
inline int32_t g_answer = 7;  // No
inline std::vector<int32_t> g_answers;
inline int32_t AnswerBox(const char* text, const char*, int32_t) {
    g_boxes.emplace_back(text ? text : "");
    if (g_boxes.size() <= g_answers.size()) return g_answers[g_boxes.size() - 1];
    return g_answer;
}
// No box seen and every box answered No: a fixture starts every test so, whatever answers an
// earlier test of the process left unused.
inline void ForgetBoxesAndAnswers() {
    g_boxes.clear();
    g_answer = 7;
    g_answers.clear();
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DefaultMacros : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        InstallObjectModel();  // the default macros read and set properties
        InstallControls();     // as nx does: the forms and controls macros make have windows
        // The API library, which the macros call for message boxes and the focus, sits
        // beside nx.
        SetDllFallbackDirectories({NX_TOOLS_DIR});
        file = dir.File("demo.c");
        std::ofstream(file, std::ios::binary) << kSource;
        // The program as the build leaves it: the start file and the lexer definitions beside it.
        ASSERT_NO_FATAL_FAILURE(LaunchWords({std::string(NX_TOOLS_DIR) + "/nx", "-q", "+new", "-x",
                                             std::string(NX_TOOLS_DIR) + "/norvex.sta", file}));
        ForgetBoxesAndAnswers();
        NXCALLBACKSET(0, kHookMessageBox, reinterpret_cast<void*>(&AnswerBox));
        Pump();
    }
    void TearDown() override {
        NXCALLBACKSET(0, kHookMessageBox, nullptr);
        ProgramTest::TearDown();
        SetDllFallbackDirectories({});
    }

    // Dispatches everything queued, as the message loop does, and says whether the macros
    // asked the editor to end.
    bool Pump() {
        winsys::QueueMessage m;
        while (winsys::PeekMsg(&m, 0, 0, 0, true)) winsys::DispatchMsg(m);
        int32_t code = 0;
        return ProgramExitRequested(&code);
    }
    void Type(const std::string& text) {
        for (char c : text) winsys::InjectChar(c);
        Pump();
    }
    // A key with its scan code, pressed with the modifier keys held.
    void Key(uint16_t vk, uint8_t scan, uint16_t character = 0,
             std::vector<std::pair<uint16_t, uint8_t>> modifiers = {}) {
        for (auto [mvk, mscan] : modifiers) winsys::InjectKey({mvk, 0, mscan});
        winsys::KeyEvent key{vk, character, scan};
        winsys::InjectKey(key);
        key.release = true;
        winsys::InjectKey(key);
        for (auto [mvk, mscan] : modifiers) {
            winsys::KeyEvent up{mvk, 0, mscan};
            up.release = true;
            winsys::InjectKey(up);
        }
        Pump();
    }
    void Ctrl(char letter, uint8_t scan) {
        Key(0, scan, uint16_t(letter), {{winsys::VK_CTRL, 29}});
    }
    // Keys by letter: R, L Ctrl+Right, Ctrl+Left; r, l the same with Shift; > Shift+Right;
    // E End; H Home; v Down; D Delete; B Backspace; U Ctrl+Z; a line feed Enter; a tab Tab; any
    // other character is typed.
    void Keys(const char* keys) {
        const std::pair<uint16_t, uint8_t> ctrl{winsys::VK_CTRL, 29}, shift{winsys::VK_SHIFT, 42};
        for (const char* k = keys; *k != '\0'; ++k) {
            switch (*k) {
                case 'R': Key(winsys::VK_RIGHT, 77, 0, {ctrl}); break;
                case 'L': Key(winsys::VK_LEFT, 75, 0, {ctrl}); break;
                case 'r': Key(winsys::VK_RIGHT, 77, 0, {ctrl, shift}); break;
                case 'l': Key(winsys::VK_LEFT, 75, 0, {ctrl, shift}); break;
                case '>': ShiftKey(winsys::VK_RIGHT, 77); break;
                case 'E': Key(winsys::VK_END, 79); break;
                case 'H': Key(winsys::VK_HOME, 71); break;
                case 'v': Key(winsys::VK_DOWN, 80); break;
                case 'D': Key(winsys::VK_DELETE, 83); break;
                case 'B': Key(winsys::VK_BACKSPACE, 14, 8); break;
                case 'U': Ctrl('z', 44); break;
                case '\n': Key(winsys::VK_NEWLINE, 28, '\r'); break;
                case '\t': Key(winsys::VK_TAB, 15, 9); break;
                default: Type(std::string(1, *k)); break;
            }
        }
    }
    void ShiftKey(uint16_t vk, uint8_t scan) { Key(vk, scan, 0, {{winsys::VK_SHIFT, 42}}); }
    bool AltF4() {
        Key(winsys::VK_F1 + 3, 62, 0, {{winsys::VK_ALT, 56}});
        int32_t code = 0;
        return ProgramExitRequested(&code);
    }
    // The whole text of the current buffer.
    std::string Text() {
        std::string text(4096, '\0');
        const int n = NXGETTEXT(0, int32_t(text.size()) - 1, 0, text.data());
        text.resize(n > 0 ? size_t(n) : 0);
        return text;
    }
    int32_t Command(const std::string& line) {
        // As the command line runs what was typed into it, in the window it serves.
        const int32_t status = ExecuteCommandInWindow(*session.in, CurrentWindow()->id, line, 0,
                                                      true);
        Pump();
        return status;
    }
    // The file written with the text, opened in a document of its own, the keys (as Keys) typed
    // and Ctrl+S pressed: the bytes saved.
    std::string TypedAndSaved(const std::string& path, const std::string& text, const char* keys) {
        std::ofstream(path, std::ios::binary) << text;
        Command("edit " + path);
        Keys(keys);
        Ctrl('s', 31);
        return ReadFile(path);
    }

    // Runs `run`; once a form titled `title` is on the screen and the loop waits for it, `keys`
    // sends it keys. False when the form never showed.
    bool RunAnsweringForm(const std::function<void()>& run, const std::string& title,
                          const std::function<void()>& keys) {
        bool answered = false;
        winsys::SetIdleHook([&] {
            if (answered) return false;
            for (winsys::Hwnd w = winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop);
                 w != 0; w = winsys::QueryWindow(w, winsys::Relation::kNext)) {
                if (!winsys::IsWindowVisible(w) || winsys::GetWindowText(w) != title) continue;
                keys();
                answered = true;
                return true;
            }
            return false;
        });
        run();
        winsys::SetIdleHook(nullptr);
        return answered;
    }
    // A key pressed and released, for a form.
    static void Press(uint16_t vk, uint16_t character, uint8_t scan) {
        winsys::InjectKey({vk, character, scan});
        winsys::InjectKey({vk, character, scan, true});
    }
    // Keys for RunAnsweringForm: the text typed, Tab pressed `tabs` times, then Enter.
    static std::function<void()> TypedAndEntered(const std::string& typed, int tabs = 0) {
        return [typed, tabs] {
            for (char ch : typed) winsys::InjectChar(ch);
            for (int i = 0; i < tabs; ++i) Press(winsys::VK_TAB, '\t', 15);
            Press(winsys::VK_NEWLINE, '\r', 28);
        };
    }
    static void PressEsc() { Press(winsys::VK_ESC, 27, 1); }

    // Runs the command; once the form it opens, titled `title`, is on the screen and the loop
    // waits for it, `typed` is typed into it and Enter pressed, Tab pressed `tabs` times
    // before. False when the form never showed.
    bool CommandAnsweringForm(const std::string& command, const std::string& title,
                              const std::string& typed, int tabs = 0) {
        return RunAnsweringForm([&] { Command(command); }, title, TypedAndEntered(typed, tabs));
    }

    std::string file;
};

// The default macros with the API's interpreter current, as during a macro's call of an
// extension library: the exports run on the editor's interpreter.
class DefaultMacrosApi : public DefaultMacros {
  protected:
    void SetUp() override {
        DefaultMacros::SetUp();
        api_ = std::make_unique<ApiInterpreterScope>(*session.in);
    }
    void TearDown() override {
        api_.reset();
        DefaultMacros::TearDown();
    }

    std::unique_ptr<ApiInterpreterScope> api_;
};

}  // namespace default_macros
