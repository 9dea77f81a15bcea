// Key reading for prefix keys and macros: the next key comes from a playing keyboard macro
// first (the keystroke recorder's events, while the focus is on an editor view), otherwise from
// the front end's input loop; keys read are handed to the host's key hook and recorded while
// a keyboard macro is being recorded.
//
// The input itself belongs to the front end, which installs an InputSource at start. Without
// one no input ever comes: every read answers kNoMoreInput, every poll 0.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// A read's answer when no input will come any more (the message queue ended, or there is no
// front end): callers end their wait as on a break.
inline constexpr int32_t kNoMoreInput = -1;
inline constexpr int32_t kMouseMoveEventCode = 65898;

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Waits for the next input event: its code; 0 when the wait broke off without an event
    // (the caller polls the break key and may ask again); kNoMoreInput when the queue ended.
    virtual int32_t ReadInputEvent() = 0;
    // Waits until an event comes: its code, or kNoMoreInput.
    virtual int32_t WaitInputEvent() = 0;
    // The code of an event waiting in the queue, left there; 0 when none. `reading` marks the
    // engine as reading input meanwhile (a Ctrl+Alt+Break then requests a break).
    virtual int32_t PendingInputEvent(bool reading) = 0;
    // Makes the code the current input event, with no arguments and a repeat count of 1.
    virtual void SetCurrentEvent(int32_t code) = 0;
    // The host's key hook: sees every key read for a macro.
    virtual void CallKeyHook(int32_t code) = 0;
    // Recorded keys are played only while the focus is on an editor view.
    virtual bool FocusOnEditorView() = 0;
    // Forgets the clicks counted so far, so the next click is a single one.
    virtual void ResetClickCount() = 0;
};

InputSource& Input();
// Installs `source` (null: the one that never delivers) and returns the one installed before.
InputSource* InstallInputSource(InputSource* source);

// The next key of a command: a key waiting in playback, else the next input event (handed to
// the key hook and recorded as one more key of the running command). 0 when a break ended the
// playback or the wait; kNoMoreInput when no input will come. `fresh` first sets the
// keys-of-this-command count to 0.
int32_t ReadNextKey(bool fresh = false);

// Reading for macros. Flags 0: ReadNextKey after zeroing the keys-of-this-command count;
// 2: the next input event directly; 8: ReadNextKey; anything else: the next event through the
// waiting reader. The key hook sees what was read from the queue. A mouse move is skipped
// unless `mouse_moves` asks for it.
int32_t ReadKeyEvent(int32_t flags, bool mouse_moves);

// A key to come without taking it: the next playback event while playing (made the current
// event, the play position stays), else a pending input event; 0 when none.
int32_t PeekKeyEvent();

// Polls: with `flag` a pending input event (marked as reading), else PeekKeyEvent. A mouse
// move counts as nothing unless `mouse_moves` asks for it.
int32_t WaitForKeyEvent(bool flag, bool mouse_moves);

}  // namespace engine
