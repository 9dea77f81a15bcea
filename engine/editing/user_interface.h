// UserInterface: the one way the editing engine reaches the display, the front end and the
// object model: message boxes and error boxes, the message field of the status line, repaint
// requests, the text cursor, scroll bars and fonts of editor windows.
//
// The engine never includes a front-end or platform header. The front end implements this
// interface and installs it at start (InstallUserInterface); until then, and whenever null is
// installed, a silent implementation answers: nothing is shown, nothing waits, every query
// gives its neutral value. Tests install a ScriptedUserInterface.
//
// Contract for implementations: every call returns on the user-interface thread; a message box
// may run a nested message loop, so the engine guards its own re-entry where that matters.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/lstr.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct WindowRecord;

// The buttons of a question about a file that another program changed; the answer is the
// index of the button, left to right.
enum class FileQuestion : uint8_t {
    kOverwriteSaveAsCancel,  // Overwrite, Save As..., Cancel
    kSaveSaveAsCancel,       // Save, Save As..., Cancel
    kYesNo,                  // Yes, No
    kOk,                     // OK
};

class UserInterface {
  public:
    virtual ~UserInterface() = default;

    // --- Message line and boxes
    // Puts the text into the message field of the status line at once.
    virtual void DisplayMessageText(const lstr* text) = 0;
    // The text now in the message field (up to 1024 bytes); empty when the host has none.
    virtual void GetMessageLineText(LstrWork* out) = 0;
    // Shows the status's message text in a task-modal error box captioned with the
    // application name; returns when the box is closed.
    virtual void ShowErrorMessage(int32_t status) = 0;
    // A retry/cancel box with the status's message, titled "Error"; true for retry.
    virtual bool AskRetry(int32_t status) = 0;
    // Asks the question in a box captioned `caption` and answers the index of the button
    // chosen; Esc is the last button. Without a user to ask (the silent interface) the answer
    // is UnattendedFileAnswer.
    virtual int32_t AskFileQuestion(std::string_view /*text*/, std::string_view /*caption*/,
                                    FileQuestion buttons) = 0;
    // Runs the command line in the current window once the command now running and its
    // macros are over (nothing without a message loop).
    virtual void RunCommandLater(std::string_view /*command*/) = 0;
    // Waits hundredths of a second; with `watch_input`, returns early when a key or mouse
    // event arrives. True when it returned early because of input.
    virtual bool DelayWithInput(int32_t hundredths, bool watch_input) = 0;
    // Appends text to the debug window.
    virtual void DebugWindowPrint(const lstr* text) = 0;

    // --- Break key
    // Lowers the break-key poll countdown so that the next poll reads the key state.
    virtual void SetBreakPollCountdown(int32_t n) = 0;

    // --- Repaint requests
    // Re-applies view settings and repaints every object of the subtree, or of all forms and
    // MDI windows when `object` is null; mode 0 every object, 1 objects showing a buffer,
    // 2 also resets each buffer's re-coloring range.
    virtual void RefreshAllViews(WindowRecord* object, int32_t mode) = 0;
    virtual void RepaintObject(WindowRecord* object) = 0;
    virtual void RepaintMainFrame() = 0;
    // The next refresh cycle moves every editor window's view off line 0 when the top-of-file
    // line became hidden.
    virtual void ForceTopOfFileCheck() = 0;
    // Brings the screen up to date with the refresh bits set so far (after a key's command).
    virtual void RefreshScreen() = 0;
    // Long work (a save) is under way and will be for a while: windows repaint what needs
    // painting and follow size changes now, while keys and clicks stay queued for afterwards.
    // Nothing typed is taken or lost.
    virtual void KeepScreenAlive() = 0;
    // A key is typed into the window: the mouse pointer is hidden while it lies in the window,
    // until the mouse moves again.
    virtual void HidePointerWhileTyping(WindowRecord* /*window*/) = 0;

    // --- Editor windows
    virtual void SetScrollBars(WindowRecord* mdi_child, bool vertical, bool horizontal) = 0;
    virtual void SetupEditorWindowFonts(WindowRecord* window) = 0;
    // A plain text cursor of the given width in pixels (0: the default width).
    virtual void CreateTextCursor(int32_t width) = 0;
    // A block cursor from top to bottom thousandths of the cell, flashing when `blink`.
    virtual void SetBlockCursor(int32_t top, int32_t bottom, int32_t shape, bool blink) = 0;
    // The overwrite-mode width of the current window's plain cursor, in pixels.
    virtual int32_t OverwriteCursorWidth() = 0;

    // --- The display's color pool (per-character text colors are its indexes)
    // A new color index, or 0 when none is left.
    virtual int32_t AllocColorIndex() = 0;
    virtual void FreeColorIndex(int32_t index) = 0;

    // --- Facts about the host and the screen
    virtual int32_t TwipsPerPixel() = 0;
    virtual bool HasCommandLine() = 0;
    virtual bool HasSetMessageLineHook() = 0;
    virtual bool HasGetMessageLineHook() = 0;
    // The option word of the engine init record, read and written in place.
    virtual uint32_t* OptionWord() = 0;
    // The display option copied into a window's repaint byte when it first shows a view.
    virtual int32_t ViewRepaintOption() = 0;
    // True while the object model destroys a PM window and keeps its object.
    virtual bool KeepsWindowObjects() = 0;
};

// The answer to AskFileQuestion when no one can be asked: the last button (Cancel, No or OK),
// which never writes or throws away anything.
int32_t UnattendedFileAnswer(FileQuestion buttons);

// The installed interface (the silent one when none is installed).
UserInterface& Ui();
// Installs `ui` (null: the silent one) and returns the one installed before.
UserInterface* InstallUserInterface(UserInterface* ui);

}  // namespace engine
