// CommandEnvironment: what running commands, command lines and key bindings need of the layers
// above the interpreter: which window is current and what it is, making another one current
// for a call, the read-only handler and the selection, the screen refresh, starting outside
// programs, reading the next key of a prefix sequence, the current input event and keyboard-
// macro recording.
//
// The front end and the editing engine implement it; every method has a neutral default (no
// window is special, nothing is recorded, no program starts, no key arrives), so the engine
// runs headless and tests override only what they look at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/error_codes.h"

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
    virtual int32_t CurrentWindow() { return 0; }
    // Makes the window current for a call; returns what RestoreWindow needs to undo it.
    virtual int32_t SelectWindow(int32_t window) { return CurrentWindow(); }
    virtual void RestoreWindow(int32_t previous) {}
    virtual bool CurrentIsCommandLine() { return false; }
    // The window the command line's host names, 0 when none.
    virtual int32_t CommandLineHostWindow() { return 0; }
    // The placeholder that stands while no edit window exists.
    virtual bool CurrentIsPlaceholder() { return false; }
    virtual bool CurrentIsMinimised() { return false; }
    virtual bool CurrentHasCommandLineRecord() { return false; }
    // The current window shows a view in the editor text style.
    virtual bool CurrentShowsEditorText() { return false; }
    virtual bool CurrentTopDetached() { return false; }
    virtual void UpdateCursorRow() {}
    virtual bool CurrentReadOnly() { return false; }
    virtual void CallReadOnlyHandler() {}
    // Removes the shown selection when it lies in the current window's buffer and is not
    // persistent.
    virtual void DeselectInCurrent() {}
    virtual void SelectHostCallbacks() {}
    virtual void RefreshScreen(int32_t flags) {}

    // --- Programs
    // Starts the program in a session of its own; its result, or the start's error.
    virtual int32_t RunCommandInSession(const ProgramStart& start) { return kErrFileNotFound; }
    // The command processor (the user's shell).
    virtual std::string CommandProcessor();

    // The command bound to the event for the window (the object model's search of the window's
    // and its controls' tables): the binding and the object whose table held it; 0, or the
    // lookup's error. Nothing bound: binding 0.
    virtual int32_t FindEventHandler(int32_t window, int32_t code, int32_t* binding,
                                     int32_t* object) {
        *binding = 0;
        *object = window;
        return 0;
    }

    // --- Input
    // Waits for the next input event. 0 and 65898 (a mouse move) are no key: the caller asks
    // again (polling the break key meanwhile); a negative value says no input will come (a
    // headless engine), which ends the wait as a break does.
    virtual int32_t ReadNextKey() { return -1; }
    // The argument words of the current input event (at most four).
    virtual std::vector<int32_t> EventArguments() { return {}; }
    virtual void SetLastEventCode(int32_t code, bool clear_argument_valid) {}

    // --- Keyboard macros
    virtual bool IsMacroRecording() { return false; }
    virtual void AppendRecordedLine(std::string_view line) {}
    virtual void ClearMacroRunningFlag() {}
};

// The neutral environment (what an interpreter uses until one is installed).
CommandEnvironment* NeutralCommandEnvironment();
