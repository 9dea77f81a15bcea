// CommandEnvironment: what running commands, command lines and key bindings need of the layers
// above the interpreter: which window is current and what it is, making another one current
// for a call, the read-only handler and the selection, the screen refresh, starting outside
// programs, reading the next key of a prefix sequence, the current input event and keyboard-
// macro recording.
//
// The front end implements it; until it does, the neutral environment answers (no window is
// special, nothing is recorded, no program starts, no key arrives), so the engine runs
// headless. Every method is the host's to define; tests derive from NullCommandEnvironment
// (testing/) and override only what they look at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/error_codes.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// An outside program to start (RunCommandInSession): the program as an argument vector's first
// word, the rest of its arguments as one text the session splits the way a command line is
// split (the shell is never asked to do it unless `split` says the program is the command
// processor).
struct ProgramStart {
    std::string program;
    std::string arguments;
    bool split = false;      // the program is the command processor or "nrvwait"
    bool invisible = false;  // 0x8
    bool asynchronous = false;  // 0x80
    bool keep_redirection = false;  // 0x400
};

class CommandEnvironment {
  public:
    virtual ~CommandEnvironment() = default;

    // --- Windows (ids of window records; 0 when there is none)
    virtual int32_t CurrentWindow() = 0;
    // Makes the window current for a call; returns what RestoreWindow needs to undo it.
    virtual int32_t SelectWindow(int32_t window) = 0;
    virtual void RestoreWindow(int32_t previous) = 0;
    virtual bool CurrentIsCommandLine() = 0;
    // The window the command line's host names, 0 when none.
    virtual int32_t CommandLineHostWindow() = 0;
    // The placeholder that stands while no edit window exists.
    virtual bool CurrentIsPlaceholder() = 0;
    virtual bool CurrentIsMinimised() = 0;
    virtual bool CurrentHasCommandLineRecord() = 0;
    // The current window shows a view in the editor text style.
    virtual bool CurrentShowsEditorText() = 0;
    virtual bool CurrentTopDetached() = 0;
    virtual void UpdateCursorRow() = 0;
    virtual bool CurrentReadOnly() = 0;
    virtual void CallReadOnlyHandler() = 0;
    // Removes the shown selection when it lies in the current window's buffer and is not
    // persistent.
    virtual void DeselectInCurrent() = 0;
    virtual void SelectHostCallbacks() = 0;
    virtual void RefreshScreen(int32_t flags) = 0;

    // --- Programs
    // Starts the program in a session of its own; its result, or the start's error.
    virtual int32_t RunCommandInSession(const ProgramStart& start) = 0;
    // The command processor (the user's shell; UserCommandProcessor finds it).
    virtual std::string CommandProcessor() = 0;

    // The command bound to the event for the window (the object model's search of the window's
    // and its controls' tables): the binding and the object whose table held it; 0, or the
    // lookup's error. Nothing bound: binding 0.
    virtual int32_t FindEventHandler(int32_t window, int32_t code, int32_t* binding,
                                     int32_t* object) = 0;

    // --- Input
    // Waits for the next input event. 0 and 65898 (a mouse move) are no key: the caller asks
    // again (polling the break key meanwhile); a negative value says no input will come (a
    // headless engine), which ends the wait as a break does.
    virtual int32_t ReadNextKey() = 0;
    // The argument words of the current input event (at most four).
    virtual std::vector<int32_t> EventArguments() = 0;
    virtual void SetLastEventCode(int32_t code, bool clear_argument_valid) = 0;

    // --- Keyboard macros
    virtual bool IsMacroRecording() = 0;
    // A command line run for the user goes into the recording as a statement that executes
    // it (nothing while no recording is on).
    virtual void RecordExecutedCommandLine(std::string_view command) = 0;
    virtual void ClearMacroRunningFlag() = 0;
};

// The user's shell as the environment names it, or "/bin/sh" when it names none.
std::string UserCommandProcessor();

// The neutral environment (what an interpreter uses until one is installed).
CommandEnvironment* NeutralCommandEnvironment();

}  // namespace engine
