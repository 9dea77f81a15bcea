// The front end's side of the editing engine's UserInterface: the message line through the
// current message-line hooks of the callback registry, error and spill-retry boxes, the delay that watches the keyboard,
// the break-key countdown, repaint requests and the refresh cycle, the color pool and the
// facts about the host. Program start installs it.
//
// Parts the front end does not have yet answer as the silent interface does: the debug
// window, switching an editor window's scroll bars on and off, hard-error pop-ups (no such
// thing on this system).
#pragma once

#include <cstdint>
#include <string>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/editing/user_interface.h"

namespace desktop {

class FrontEndUserInterface final : public UserInterface {
  public:
    // `title` captions the message boxes; `option_word` is the init record's.
    FrontEndUserInterface(std::string title, uint32_t option_word)
        : title_(std::move(title)), option_word_(option_word) {}

    void DisplayMessageText(const lstr* text) override;
    void GetMessageLineText(LstrWork* out) override;
    void ShowErrorMessage(int32_t status) override;
    bool AskRetry(int32_t status) override;
    // A message box with the question's buttons (headless: the silent answer).
    int32_t AskFileQuestion(std::string_view text, std::string_view caption,
                            FileQuestion buttons) override;
    // Posted to the utility window (deferred_commands.h).
    void RunCommandLater(std::string_view command) override;
    bool DelayWithInput(int32_t hundredths, bool watch_input) override;
    // A line of the debug window, which opens itself on the first one (none without a display).
    void DebugWindowPrint(const lstr* text) override;
    void SetBreakPollCountdown(int32_t n) override;
    void RefreshAllViews(WindowRecord* object, int32_t mode) override;
    void RepaintObject(WindowRecord* object) override;
    void RepaintMainFrame() override;
    void ForceTopOfFileCheck() override {}
    void RefreshScreen() override;
    void KeepScreenAlive() override;
    void HidePointerWhileTyping(WindowRecord* window) override;
    void SetScrollBars(WindowRecord*, bool, bool) override {}
    void SetupEditorWindowFonts(WindowRecord* window) override;
    // The current window's text cursor, in its screen record (nothing for a window without).
    void CreateTextCursor(int32_t width) override;
    void SetBlockCursor(int32_t top, int32_t bottom, int32_t shape, bool blink) override;
    int32_t OverwriteCursorWidth() override;
    int32_t AllocColorIndex() override;
    void FreeColorIndex(int32_t index) override;
    int32_t TwipsPerPixel() override;
    // A command line is there once the host's command-line operations are installed.
    bool HasCommandLine() override;
    bool HasSetMessageLineHook() override { return true; }
    bool HasGetMessageLineHook() override { return true; }
    uint32_t* OptionWord() override { return &option_word_; }
    int32_t ViewRepaintOption() override { return 1; }
    bool KeepsWindowObjects() override { return false; }

    // The main frame that RepaintMainFrame repaints (0 while there is none).
    void SetMainFrame(uint32_t frame) { main_frame_ = frame; }

  private:
    std::string title_;
    uint32_t option_word_;
    uint32_t main_frame_ = 0;
};

}  // namespace desktop
