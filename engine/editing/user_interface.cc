/*
 * Keeps the one process-wide pointer through which the engine reaches its user interface, and a
 * silent implementation to answer while nothing is installed. Ui() dereferences the pointer
 * unchecked; that works because InstallUserInterface swaps null for the silent object. The pointer
 * does not own its target, so an installed interface must outlive its installation.
 */
#include "engine/editing/user_interface.h"

namespace engine {

namespace {

// Answers for an engine without a front end: nothing is shown and nothing waits.
class SilentUserInterface final : public UserInterface {
  public:
    void DisplayMessageText(const lstr*) override {}
    void GetMessageLineText(LstrWork* out) override { out->len = 0; }
    void ShowErrorMessage(int32_t) override {}
    // False means cancel, so a caller that repeats while told to retry comes to an end.
    bool AskRetry(int32_t) override { return false; }
    bool DelayWithInput(int32_t, bool) override { return false; }
    void DebugWindowPrint(const lstr*) override {}
    void SetBreakPollCountdown(int32_t) override {}
    void RefreshAllViews(WindowRecord*, int32_t) override {}
    void RepaintObject(WindowRecord*) override {}
    void RepaintMainFrame() override {}
    void ForceTopOfFileCheck() override {}
    void SetScrollBars(WindowRecord*, bool, bool) override {}
    void SetupEditorWindowFonts(WindowRecord*) override {}
    void CreateTextCursor(int32_t) override {}
    void SetBlockCursor(int32_t, int32_t, int32_t, bool) override {}
    int32_t OverwriteCursorWidth() override { return 0; }
    // 0 is the answer for "no index left", so callers take their normal out-of-colors path.
    int32_t AllocColorIndex() override { return 0; }
    void FreeColorIndex(int32_t) override {}
    // 1440 twips per inch divided by 15 gives 96 pixels per inch.
    int32_t TwipsPerPixel() override { return 15; }
    bool HasCommandLine() override { return false; }
    bool HasSetMessageLineHook() override { return false; }
    bool HasGetMessageLineHook() override { return false; }
    // Callers write through this pointer, so it needs real storage that lasts between calls.
    uint32_t* OptionWord() override { return &option_word_; }
    int32_t ViewRepaintOption() override { return 1; }
    bool KeepsWindowObjects() override { return false; }

    int32_t AskFileQuestion(std::string_view, std::string_view, FileQuestion buttons) override {
        return UnattendedFileAnswer(buttons);
    }
    void RunCommandLater(std::string_view /*command*/) override {}
    void RefreshScreen() override {}
    void KeepScreenAlive() override {}
    void HidePointerWhileTyping(WindowRecord* /*window*/) override {}

  private:
    uint32_t option_word_ = 0xFFFEFFFF;
};

// The user interface the engine reaches: the one installed, or the silent one while none
// is; `ui` is never null.
struct InstalledUserInterface {
    // `ui` points into its own struct; a copy would still point at the original's silent object.
    SilentUserInterface silent;
    UserInterface* ui = &silent;
};
InstalledUserInterface g_ui;

}  // namespace

int32_t UnattendedFileAnswer(FileQuestion buttons) {
    // The index of the last button: 1 for Yes/No, 0 for OK, 2 for both three-button kinds. A new
    // kind with another button count needs its own case.
    return buttons == FileQuestion::kYesNo ? 1 : buttons == FileQuestion::kOk ? 0 : 2;
}

UserInterface& Ui() {
    return *g_ui.ui;
}

UserInterface* InstallUserInterface(UserInterface* ui) {
    UserInterface* before = g_ui.ui;
    g_ui.ui = ui ? ui : &g_ui.silent;
    // The silent object is reported as null, so a caller can pass the result back later to restore
    // the earlier state, whichever it was.
    return before == &g_ui.silent ? nullptr : before;
}

}  // namespace engine
