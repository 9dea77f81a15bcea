// WindowHost: how the editing engine asks the front end and the object model for what only they
// can do with windows: make and destroy the PM window of an object, step and activate MDI
// children, raise focus events, tell whether a window is on screen, and run the delete hooks
// extension libraries registered for buffers.
//
// The engine owns the records and rings; the host owns the PM windows. Contract: the engine
// calls a host operation before it changes a record for it, and a failed operation (a negative
// result) leaves every record as it was: the caller undoes what it prepared. The host never
// frees engine records itself; after DestroyObjectWindow succeeds the engine unlinks and frees
// them (window_close.h).
//
// The front end installs its implementation at start (InstallWindowHost); until then a silent
// one answers: windows are "made" and "destroyed" at once and nothing is shown. Tests install
// a ScriptedWindowHost, which can fail on request.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct BufferRecord;
struct WindowRecord;

// The cursor primitives a text box carries out in its own field.
enum class TextBoxEdit { kBeginLine, kEndLine, kLeft, kRight, kRubout, kDelete };

// Where and how a new MDI editor window appears.
struct WindowPlacement {
    bool given = false;  // false: the window system's default position and size
    int32_t x = 0, y = 0, width = 0, height = 0;
    char state = 'N';  // 'M' maximized, 'I' iconic, 'N' normal
};

class WindowHost {
  public:
    virtual ~WindowHost() = default;

    // Makes the PM window of an object that just got its first view: the object window of a
    // hidden window, else an MDI child frame captioned with the buffer's file name. 0, or a
    // negative error (the engine then reports -2028 "Too many windows").
    virtual int32_t CreateViewWindow(WindowRecord* window, const BufferRecord* buffer) = 0;
    // Destroys the object's PM window and those of its children. 0 or a negative error.
    virtual int32_t DestroyObjectWindow(WindowRecord* window) = 0;
    // Destroys an editor control that sits in a host MDI frame (the host owns such controls).
    virtual int32_t DestroyHostedEditorControl(WindowRecord* window) = 0;

    // MDI children of a host frame: with `activate`, activates the next (previous) child and
    // gives its answer; otherwise the id of the child that follows (precedes) `window_id`,
    // 0 when the host has no answer.
    virtual int32_t ActivateAdjacentMdiChild(bool next) = 0;
    virtual int32_t AdjacentMdiChildId(int32_t window_id, bool next) = 0;

    // Lost-focus event for the old object, got-focus for the new one.
    virtual void SendFocusChangeEvents(WindowRecord* old_window, WindowRecord* new_window) = 0;
    // The object's visible property (property 11); minimized windows count as visible.
    virtual bool IsVisible(const WindowRecord* /*window*/) = 0;
    // Tells where the MDI editor window just made (no view yet) is to appear when
    // CreateViewWindow makes its frame.
    virtual void PlaceNewWindow(WindowRecord* /*window*/, const WindowPlacement& /*placement*/) = 0;

    // Calls the delete hooks extension libraries registered for buffers.
    virtual void CallBufferDeleteHooks(BufferRecord* buffer) = 0;
    // The buffers that are never deleted besides the command buffer: the concurrent process's
    // output buffer and the keyboard-macro recording buffer (null when none).
    virtual bool IsProtectedBuffer(const BufferRecord* buffer) = 0;
    // Called after lines were deleted (selected text, the line deletion API, undo replay): while
    // the concurrent process writes into its buffer and its output position was left on the
    // top-of-file line, that buffer gets a first line again for the output to stand on.
    virtual void RestoreProcessOutputLine() = 0;
    // A text box (the command line's object too) carries out a cursor primitive itself, and
    // typed text replaces its selection; 0, or an error. Without a front end nothing happens.
    virtual int32_t EditTextBox(WindowRecord* /*box*/, TextBoxEdit /*edit*/) = 0;
    virtual int32_t InsertTextBoxText(WindowRecord* /*box*/, std::string_view /*text*/) = 0;
};

// The installed host (the silent one when none is installed).
WindowHost& Host();
// Installs `host` (null: the silent one) and returns the one installed before.
WindowHost* InstallWindowHost(WindowHost* host);

}  // namespace engine
