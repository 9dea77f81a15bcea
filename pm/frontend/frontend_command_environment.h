// What running commands and key bindings need of the front end (CommandEnvironment): the
// current window, the next key of a prefix sequence (through the engine's key reading, so a
// playing keyboard macro comes first), the current input event, keyboard-macro recording and
// the screen refresh, the cursor row of a detached view, the refusal of a command that would
// change a read-only buffer, and starting outside programs (processes/command_run.h). Everything else keeps the neutral answers until the front
// end has it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/macro/commands/command_environment.h"

class Interpreter;

class FrontEndCommandEnvironment final : public CommandEnvironment {
  public:
    // The interpreter this environment serves; event lookups need it (null: nothing is bound).
    Interpreter* interpreter = nullptr;

    int32_t CurrentWindow() override;
    // Starts the program with its argument vector (through the shell only where the command
    // needs it) and, unless asynchronous, waits for it in the modal loop: its exit code, or the
    // negative error of a start that failed.
    int32_t RunCommandInSession(const ProgramStart& start) override;
    void RefreshScreen(int32_t flags) override;
    int32_t ReadNextKey() override;
    std::vector<int32_t> EventArguments() override;
    void SetLastEventCode(int32_t code, bool clear_argument_valid) override;
    bool IsMacroRecording() override;
    void AppendRecordedLine(std::string_view line) override;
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
