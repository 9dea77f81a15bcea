// ScriptedUserInterface: the test double of UserInterface. Every call is written to `log` as
// one short line ("error -2049", "message 'abc'", "refresh-all 0", "repaint 7", ...), and
// answers come from the script fields below, so a test states what the user does and reads
// what the engine showed. Install it with InstallUserInterface for the length of a test
// (ScopedUserInterface does both).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/editing/testing/null_user_interface.h"
#include "engine/editing/user_interface.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class ScriptedUserInterface : public NullUserInterface {
  public:
    // --- What happened
    std::vector<std::string> log;
    std::string message_field;  // what the message field shows now

    // --- The script
    // Answers of DelayWithInput, first to last: true = a key arrived during the wait. When
    // empty, no key arrives.
    std::deque<bool> key_during_delay;
    // Answers of AskRetry, first to last: true = retry. When empty, the user cancels.
    std::deque<bool> retry_answers;
    // Answers of AskFileQuestion, first to last (the button's index). When empty, the first
    // button (Overwrite, Save, Yes, OK): a test that does not script the question goes on as
    // if it was not asked. Each question is logged as "ask <text>".
    std::deque<int32_t> file_answers;
    // Runs inside ShowErrorMessage while the box is "up" (to provoke re-entry).
    std::function<void(int32_t status)> while_error_box;
    std::string message_line_host_text;  // what GetMessageLineText reads
    int32_t twips_per_pixel = 15;
    bool has_command_line = false;
    bool has_set_hook = false;
    bool has_get_hook = false;
    uint32_t option_word = 0xFFFEFFFF;
    int32_t view_repaint_option = 1;
    bool keeps_window_objects = false;
    int32_t overwrite_cursor_width = 8;
    int32_t colors_given = 0;

    void DisplayMessageText(const lstr* text) override;
    void GetMessageLineText(LstrWork* out) override;
    void ShowErrorMessage(int32_t status) override;
    bool AskRetry(int32_t status) override;
    int32_t AskFileQuestion(std::string_view text, std::string_view caption,
                            FileQuestion buttons) override;
    void RunCommandLater(std::string_view command) override {
        log.push_back("later " + std::string(command));
    }
    bool DelayWithInput(int32_t hundredths, bool watch_input) override;
    void DebugWindowPrint(const lstr* text) override;
    void SetBreakPollCountdown(int32_t n) override;
    void RefreshAllViews(WindowRecord* object, int32_t mode) override;
    void RepaintObject(WindowRecord* object) override;
    void RepaintMainFrame() override;
    void ForceTopOfFileCheck() override;
    void RefreshScreen() override { log.push_back("refresh-screen"); }
    void KeepScreenAlive() override { log.push_back("keep-screen-alive"); }
    void SetScrollBars(WindowRecord* mdi_child, bool vertical, bool horizontal) override;
    void SetupEditorWindowFonts(WindowRecord* window) override;
    void CreateTextCursor(int32_t width) override;
    void SetBlockCursor(int32_t top, int32_t bottom, int32_t shape, bool blink) override;
    int32_t OverwriteCursorWidth() override { return overwrite_cursor_width; }
    // Color indexes from 1 up, never reused; frees are logged.
    int32_t AllocColorIndex() override { return ++colors_given; }
    void FreeColorIndex(int32_t index) override {
        log.push_back("free colour " + std::to_string(index));
    }
    int32_t TwipsPerPixel() override { return twips_per_pixel; }
    bool HasCommandLine() override { return has_command_line; }
    bool HasSetMessageLineHook() override { return has_set_hook; }
    bool HasGetMessageLineHook() override { return has_get_hook; }
    uint32_t* OptionWord() override { return &option_word; }
    int32_t ViewRepaintOption() override { return view_repaint_option; }
    bool KeepsWindowObjects() override { return keeps_window_objects; }
};

// Installs a UserInterface for the lifetime of the object and puts the previous one back.
class ScopedUserInterface {
  public:
    explicit ScopedUserInterface(UserInterface* ui) : before_(InstallUserInterface(ui)) {}
    ~ScopedUserInterface() { InstallUserInterface(before_); }
    ScopedUserInterface(const ScopedUserInterface&) = delete;
    ScopedUserInterface& operator=(const ScopedUserInterface&) = delete;

  private:
    UserInterface* before_;
};

}  // namespace engine
