// MacroHost: what the p-code core and its error path need of the layers around the
// interpreter: the error and warning boxes, the message line, the debug window, the break
// chord, keyboard-macro playback and leaving the editor.
//
// The editing engine's user-interface interface (engine/editing/user_interface.h) offers the
// debug window and the status-coded error box, but no box with a title and a free text, no
// Yes/No question and no break-chord sampling; EditingMacroHost adapts what it has (an error
// box then shows the status's text without the module and offset). Every method has a neutral
// default so a host overrides only what it offers; tests use ScriptedMacroHost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t kMouseCapturedForObject = 1;

class MacroHost {
  public:
    virtual ~MacroHost() = default;
    // A modal box with the title and text (the text of `status`, completed); returns when it
    // is closed.
    virtual void ShowErrorBox(std::string_view title, std::string_view text, int32_t status) {}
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
    // The object id (> 0) of the running form's control with this name and selector byte, 0
    // when it has none, or a negative error. Forms belong to the object model; without it no
    // control exists.
    virtual int32_t FindFormObjectByName(std::string_view name, uint8_t selector) { return 0; }
    // Runs the module compiler as "nxtw -q -w <source>" and waits for it: 0 when it wrote the
    // module, -2 when the program cannot be started, -3000 when it failed. (Starting programs
    // belongs to the command-line runner; this default finds nxtw along NORVEXBIN, beside
    // the editor and along PATH, and starts it with an argument vector.) When it fails, the
    // first lines of what it printed are posted as a warning, so the user sees why.
    virtual int32_t RunCompiler(std::string_view source);
    // Gives every open form window or control named like the event table (a form's name, or
    // "form.control") the table as its event table. Open windows are the object model's.
    virtual void BindEventTableByName(std::string_view name, int32_t table) {}
    // The mouse capture state of the front end's pointer handling (1: captured for an object,
    // when an error goes to the message line instead of a box).
    virtual int32_t MouseCaptureState() { return 0; }
    // Before an error box: kills the macro timer whose callback is running, when there is one,
    // and releases a mouse capture.
    virtual void KillFailingMacroTimer() {}
    virtual void ReleaseMouseCapture() {}
    // The name of an input event in the style "S", "C" or "L" (at most 83 characters). The
    // event names belong to the front end's input translation; this default spells the code in
    // decimal.
    virtual std::string EventName(int32_t code, char style);
    // The character a named key stands for when it is recorded (0 for none). Also the front
    // end's; this default gives the code itself below 65536 and 0 above.
    virtual int32_t EventCodeToChar(int32_t code) { return code < 65536 ? code : 0; }
};

// The host over the editing engine's installed user interface and message line.
class EditingMacroHost : public MacroHost {
  public:
    void ShowErrorBox(std::string_view title, std::string_view text, int32_t status) override;
    void SetMessageLine(std::string_view text) override;
    void DebugWindowPrint(std::string_view line) override;
};
