// MacroHost: what the p-code core and its error path need of the layers around the
// interpreter: the error and warning boxes, the message line, the debug window, the break
// chord, keyboard-macro playback and leaving the editor.
//
// A narrow stand-in: the user-interface interface of engine/editing (branch `records`) had not
// landed when the core was built. Once it is on main, an adapter over it implements this
// interface. Every method has a neutral default so a host overrides only what it offers; tests
// use ScriptedMacroHost (scripted_macro_host.h).
#pragma once

#include <cstdint>
#include <string_view>

class MacroHost {
public:
    virtual ~MacroHost() = default;
    // A modal box with the title and text; returns when it is closed.
    virtual void ShowErrorBox(std::string_view title, std::string_view text) {}
    // A Yes/No box; true for Yes.
    virtual bool AskYesNo(std::string_view title, std::string_view text) { return false; }
    // A text handed to the utility window for a later "Reze-R Warning" box.
    virtual void PostWarning(std::string_view text) {}
    // The message field of the status line, at once.
    virtual void SetMessageLine(std::string_view text) {}
    // One line appended to the debug window.
    virtual void DebugWindowPrint(std::string_view line) {}
    // Samples the keyboard: true while the break chord is held.
    virtual bool BreakChordDown() { return false; }
    // Stops a keyboard macro being played back.
    virtual void StopKeyboardMacro() {}
    // Leaves the editor with the exit code (the front end decides when).
    virtual void ExitEditor(int32_t code) {}
};
