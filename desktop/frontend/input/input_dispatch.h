// Input dispatch: once the input translation has left an event in `LastEvent`, the command bound
// to it for the window's object is found and run. The editor windows dispatch their own input
// (DispatchInputEvent); the command line and a client window hooked by a host program feed their
// messages in through NXGUICMDLINEEVENTS and NXGUIHOOKEDCLIENTMESSAGE.
//
// An event nothing is bound to runs "key-not-defined", except a mouse move or a change of the
// lock-key state, which run nothing (answer 1): those arrive all the time and are only of use
// where a macro asked for them.
//
// On the command line the keys are looked up in the active editor window's tables. A key of
// the command line's own (a typed character, Left, Right, Home, End with or without Shift,
// Backspace, Delete, Enter, Esc, Up, Down, or the mouse) stays on the command line unless the
// macros bound it to something that runs there (a procedure, or a command flagged 0x4 or
// 0x800): Enter runs the line (kept in the retrieve list) in the active editor window, Esc gives
// the focus back to the text, Up and Down step through the retrieve list, and the input field
// does the rest. Every other key runs what it is bound to, in the editor window unless the
// command runs on the command line; an unbound one runs "key-not-defined" there.
//
// What the dispatch needs of the object model, the key-binding resolution and the key dispatch
// comes through InputDispatchHost; EngineInputDispatch is the program's implementation over the
// interpreter.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/editing/keys/key_dispatch.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }
namespace engine { class Interpreter; }

namespace desktop {

// Menu modes of the translation: 1 the window's own menu, 2 the active editor window's menu.
inline constexpr int32_t kMenuModeOwn = 1;
inline constexpr int32_t kMenuModeActiveChild = 2;
inline constexpr uint32_t WM_FONT_CHANGED = 0x1000 + 48;
inline constexpr uint32_t WM_SET_CONTROL_FONT = 0x1000 + 3;

// The event the input translation left in `LastEvent` (code, character, argument, repeats at
// least 1), as the engine's key dispatch takes it.
KeyEvent TranslatedKeyEvent();

class InputDispatchHost {
  public:
    virtual ~InputDispatchHost() = default;
    // The input translation: 0 drop the message, 1 an event is in `LastEvent`, 2 ordinary
    // processing.
    virtual int32_t TranslateInput(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2, int32_t menu_mode) = 0;
    // The translated event (code, argument, repeats).
    virtual KeyEvent CurrentEvent() = 0;
    virtual WindowRecord* ObjectFromHwnd(winsys::Hwnd window) = 0;
    virtual void RecordKeystroke(int32_t code) = 0;
    // The command bound to the event for the object: 0 and the names index (0: none) and the
    // object whose table holds it, or a negative lookup error.
    virtual int32_t FindEventHandler(WindowRecord* object, int32_t code, int32_t* command,
                                     WindowRecord** holder) = 0;
    // The same for a command line (every window that feeds NXGUICMDLINEEVENTS is one; the
    // object may be null when the command line has no window record).
    virtual int32_t FindCommandLineHandler(WindowRecord* object, int32_t code, int32_t* command,
                                           WindowRecord** holder) = 0;
    virtual int32_t KeyNotDefinedCommand() = 0;
    virtual void StageLastCommand(int32_t command) = 0;
    virtual int32_t ExecuteKeyCommand(WindowRecord* window, const KeyEvent& event, int32_t command,
                                      bool key) = 0;
    // True for a names-table command (not a procedure or library function); its flags word.
    virtual bool IsCommand(int32_t index) = 0;
    virtual uint32_t CommandFlags(int32_t index) = 0;
    // The main MDI frame's active editor window (null when none) and its client window.
    virtual WindowRecord* ActiveEditorWindow() = 0;
    virtual winsys::Hwnd ActiveEditorClient() = 0;
    virtual WindowRecord* CommandLineObject() = 0;
    virtual winsys::MResult MainClientDefault(uint32_t msg, winsys::MParam mp1,
                                              winsys::MParam mp2) = 0;
    virtual winsys::MResult CommonControlProc(winsys::WindowProc previous, winsys::Hwnd window,
                                              uint32_t msg, winsys::MParam mp1,
                                              winsys::MParam mp2) = 0;
    virtual void SetWindowObjectId(winsys::Hwnd window, int32_t id) = 0;
    // The command line's own keys (event codes) when nothing is bound to them; false for a key
    // that has none.
    virtual bool CommandLineKey(int32_t code) = 0;
};

// The program's host over the interpreter and the engine's records.
class EngineInputDispatch : public InputDispatchHost {
  public:
    explicit EngineInputDispatch(Interpreter* in) : in_(in) {}
    // The front end's input translation, with Alt opening the menu as the default option says.
    int32_t TranslateInput(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                           winsys::MParam mp2, int32_t menu_mode) override;
    KeyEvent CurrentEvent() override;
    WindowRecord* ObjectFromHwnd(winsys::Hwnd window) override;
    void RecordKeystroke(int32_t code) override;
    int32_t FindEventHandler(WindowRecord* object, int32_t code, int32_t* command,
                             WindowRecord** holder) override;
    int32_t FindCommandLineHandler(WindowRecord* object, int32_t code, int32_t* command,
                                   WindowRecord** holder) override;
    int32_t KeyNotDefinedCommand() override;
    void StageLastCommand(int32_t command) override;
    int32_t ExecuteKeyCommand(WindowRecord* window, const KeyEvent& event, int32_t command,
                              bool key) override;
    bool IsCommand(int32_t index) override;
    uint32_t CommandFlags(int32_t index) override;
    WindowRecord* ActiveEditorWindow() override;
    winsys::Hwnd ActiveEditorClient() override;
    WindowRecord* CommandLineObject() override;
    winsys::MResult MainClientDefault(uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2) override;
    bool CommandLineKey(int32_t code) override;
    // The window's previous procedure, or the default one when it had none.
    winsys::MResult CommonControlProc(winsys::WindowProc previous, winsys::Hwnd window,
                                      uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2) override;
    void SetWindowObjectId(winsys::Hwnd window, int32_t id) override;

  private:
    // The object model's lookup (when installed): an unbound event answers 0 with command 0.
    int32_t LookUpInObjectModel(WindowRecord* object, int32_t code, int32_t* command,
                                WindowRecord** holder);
    // Without the object model: the object's own tables, then (when nothing is bound) those of
    // `tables`' buffer, looked up with that window current.
    int32_t LookUp(WindowRecord* object, WindowRecord* tables, int32_t code, int32_t* command,
                   WindowRecord** holder);
    // Enter: the command line's text runs in the active editor window; the focus has gone back
    // to the text first, so a command that opens the command line again keeps it there.
    void RunCommandLine();
    // Esc: the active editor window gets the focus, or the status line when there is none.
    void LeaveCommandLine();
    Interpreter* in_;
};

// The editor window keys serve: the main frame's active editor window, else an editor window
// that has no frame of its own yet (the MDI frame object's, or the current window when it shows
// text); null when there is none.
WindowRecord* EditorWindowForKeys();

// A key about to run in the window: typing (no command) or a command that needs the cursor in
// an editor window (and does not keep the cursor row) puts a view top detached by scrolling back
// onto the cursor first, so what is typed shows.
void AttachTopForKey(WindowRecord* window, int32_t command);

// The host the dispatch entries use (null: input is dropped); the previous one.
InputDispatchHost* SetInputDispatchHost(InputDispatchHost* host);
InputDispatchHost* InputDispatch();

// The lookup's error (negative), 1 for an unbound mouse move or key-state change, else the
// command's result.
int32_t DispatchInputEvent(winsys::Hwnd window);
winsys::MResult NXGUICMDLINEEVENTS(winsys::WindowProc previous, winsys::Hwnd window, uint32_t msg,
                                   winsys::MParam mp1, winsys::MParam mp2);
// Non-zero: the message is consumed; 0: the window's own procedure gets it.
winsys::MResult NXGUIHOOKEDCLIENTMESSAGE(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                                         winsys::MParam mp2);

// Puts NXGUICMDLINEEVENTS, NXGUIHOOKEDCLIENTMESSAGE, NXGUIINITMENU and NXGUIMENUSELECT into the
// API table whenever it is built (input_dispatch_api.cc).
void RegisterInputDispatchApiSlots();

}  // namespace desktop
