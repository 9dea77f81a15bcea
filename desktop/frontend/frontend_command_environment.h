// What running commands and key bindings need of the front end (CommandEnvironment): the
// current window, the next key of a prefix sequence (through the engine's key reading, so a
// playing keyboard macro comes first), the current input event, keyboard-macro recording and
// the screen refresh, the cursor row of a detached view, the refusal of a command that would
// change a read-only buffer, what a command run from the command line needs: whether the
// command line is current and the window its host names, the placeholder and minimised checks,
// and taking down a selection the command would otherwise work on; and starting outside programs
// (processes/command_run.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/commands/command_environment.h"

namespace engine { class Interpreter; }

namespace desktop {

class FrontEndCommandEnvironment final : public CommandEnvironment {
  public:
    // The interpreter this environment serves; event lookups need it (null: nothing is bound).
    Interpreter* interpreter = nullptr;

    int32_t CurrentWindow() override;
    // The window becomes current without events or refresh; the id current before (the
    // current one again when the id names no window).
    int32_t SelectWindow(int32_t window) override;
    // The window of that id current again, when it still exists.
    void RestoreWindow(int32_t previous) override;
    // The command line's record (id 4) is current.
    bool CurrentIsCommandLine() override;
    // The active editor window, through the command line's host.
    int32_t CommandLineHostWindow() override;
    // The current window is hidden by its window flags: the system window that stands while no
    // edit window exists.
    bool CurrentIsPlaceholder() override;
    // The current window's frame is minimised (a window hidden by its flags never is).
    bool CurrentIsMinimised() override;
    // There is a current window and the engine's fixed records (the command line's among them)
    // are made: before that a command is not checked.
    bool CurrentHasCommandLineRecord() override;
    // The active selection goes when it is shown in the current view's buffer and not
    // persistent.
    void DeselectInCurrent() override;
    // Starts the program with its argument vector (through the shell only where the command
    // needs it) and, unless asynchronous, waits for it in the modal loop: its exit code, or the
    // negative error of a start that failed.
    int32_t RunCommandInSession(const ProgramStart& start) override;
    std::string CommandProcessor() override;
    void RefreshScreen(int32_t flags) override;
    int32_t ReadNextKey() override;
    std::vector<int32_t> EventArguments() override;
    void SetLastEventCode(int32_t code, bool clear_argument_valid) override;
    bool IsMacroRecording() override;
    void RecordExecutedCommandLine(std::string_view command) override;
    void ClearMacroRunningFlag() override;
    // The current window's view top is detached from the cursor; UpdateCursorRow puts the
    // cursor back into the window after a command that moved it.
    bool CurrentTopDetached() override;
    void UpdateCursorRow() override;
    // The current window is an editor window showing a view: commands run there are checked
    // against its read-only mode.
    bool CurrentShowsEditorText() override;
    // Its buffer is read-only and the window honours that (key dispatch's test).
    bool CurrentReadOnly() override;
    // "_on_readonly_error", or the refusal on the message line when the macros lack it.
    void CallReadOnlyHandler() override;
    // The current window's host callbacks (its command line and message line) come in force.
    void SelectHostCallbacks() override;
    // The object model's lookup (object_event_lookup.h) for the window's object.
    int32_t FindEventHandler(int32_t window, int32_t code, int32_t* binding,
                             int32_t* object) override;
};

}  // namespace desktop
