// MacroHost: what the p-code core and its error path need of the layers around the
// interpreter: the error and warning boxes, the message line, the debug window, the break
// chord, keyboard-macro playback and leaving the editor.
//
// The editing engine's user-interface interface (engine/editing/user_interface.h) offers the
// debug window and the status-coded error box, but no box with a title and a free text, no
// Yes/No question and no break-chord sampling; EditingMacroHost adapts what it has (an error
// box then shows the status's text without the module and offset). Every method is the host's
// to define; tests derive from NullMacroHost (testing/) and script what they need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kMouseCapturedForObject = 1;

class MacroHost {
  public:
    virtual ~MacroHost() = default;
    // A modal box with the title and text (the text of `status`, completed); returns when it
    // is closed.
    virtual void ShowErrorBox(std::string_view title, std::string_view text, int32_t status) = 0;
    // A Yes/No box; true for Yes.
    virtual bool AskYesNo(std::string_view title, std::string_view text) = 0;
    // A text handed to the utility window for a later "Reze-R Warning" box.
    virtual void PostWarning(std::string_view text) = 0;
    // The message field of the status line, at once.
    virtual void SetMessageLine(std::string_view text) = 0;
    // One line appended to the debug window.
    virtual void DebugWindowPrint(std::string_view line) = 0;
    // Samples the keyboard: true while the break chord is held.
    virtual bool BreakChordDown() = 0;
    // Stops a keyboard macro being played back.
    virtual void StopKeyboardMacro() = 0;
    // Leaves the editor with the exit code (the front end decides when).
    virtual void ExitEditor(int32_t code) = 0;
    // The object id (> 0) of the running form's control with this name and selector byte, 0
    // when it has none, or a negative error. Forms belong to the object model; without it no
    // control exists.
    virtual int32_t FindFormObjectByName(std::string_view name, uint8_t selector) = 0;
    // Runs the module compiler as "nxtw -q -w <source>" and waits for it: 0 when it wrote the
    // module, -2 when the program cannot be started, -3000 when it failed. When it fails, the
    // first lines of what it printed are posted as a warning, so the user sees why.
    virtual int32_t RunCompiler(std::string_view source) = 0;
    // Gives every open form window or control named like the event table (a form's name, or
    // "form.control") the table as its event table. Open windows are the object model's.
    virtual void BindEventTableByName(std::string_view name, int32_t table) = 0;
    // The mouse capture state of the front end's pointer handling (1: captured for an object,
    // when an error goes to the message line instead of a box).
    virtual int32_t MouseCaptureState() = 0;
    // Before an error box: kills the macro timer whose callback is running, when there is one,
    // and releases a mouse capture.
    virtual void KillFailingMacroTimer() = 0;
    virtual void ReleaseMouseCapture() = 0;
    // The name of an input event in the style "S", "C" or "L" (at most 83 characters). The
    // event names belong to the front end's input translation.
    virtual std::string EventName(int32_t code, char style) = 0;
    // The character a named key stands for when it is recorded (0 for none). Also the front
    // end's.
    virtual int32_t EventCodeToChar(int32_t code) = 0;
};

// The host over the editing engine's installed user interface and message line.
class EditingMacroHost : public MacroHost {
  public:
    void ShowErrorBox(std::string_view title, std::string_view text, int32_t status) override;
    void SetMessageLine(std::string_view text) override;
    void DebugWindowPrint(std::string_view line) override;
    // Finds nxtw along NORVEXBIN, beside the editor and along PATH (never in the current
    // directory) and starts it with an argument vector.
    int32_t RunCompiler(std::string_view source) override;
};

}  // namespace engine
