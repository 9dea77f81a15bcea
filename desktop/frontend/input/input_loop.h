// The private input loop: how a running macro reads its next key or mouse event, polls for one,
// or waits a while with an eye on the keyboard. It runs on the one message queue of the user-
// interface thread, beside the main loop; everything it does not consume itself is dispatched,
// so windows keep painting and processes keep reporting while a macro waits.
//
// Every reader takes a pushed-back event first (InputState::pushed_back_count). A quit seen in
// these loops ends them quietly with no event (0); the quit itself is posted again, so the
// main loop still sees it and asks the macros whether to leave.
#pragma once

#include <cstdint>
#include <functional>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/input/input_translation.h"

namespace desktop {

// The code of the next key or mouse event waiting in the queue, 0 when none; the message stays
// queued. Paints that are due are done first, so the screen keeps up while a macro polls.
// Messages that give no event are removed on the way.
int32_t PeekInputEvent(InputState& state);
// The same with the "reading input" flag set around it.
int32_t TestPendingInputEvent(InputState& state);

// Reads the next event (waiting for it) and answers its code, also in state.last; 0 when the
// queue ended or the wait was broken off. While it waits the pointer is captured for the
// current editor window; losing that capture to another window ends the wait with Esc.
// Entry point of this interface; so far only its tests call it.
int32_t ReadNextInputEvent(InputState& state);

// The clock of DelayWithInput: the monotonic clock and a plain sleep by default; tests pass
// their own.
struct DelayClock {
    std::function<int64_t()> now_ms;
    std::function<void(int64_t)> sleep_ms;
};
DelayClock SystemDelayClock();

// Waits `hundredths` of a second (-1: until input or a break). Without `stop_on_input` it only
// sleeps and answers 0. Otherwise it answers the code of the first pending event (left in the
// queue), the hundredths that passed when the time is up, or 1 when `break_check` reports the
// break key. 0 at once for a time of 0.
int32_t DelayWithInput(InputState& state, int32_t hundredths, bool stop_on_input,
                       const std::function<bool()>& break_check,
                       const DelayClock& clock = SystemDelayClock());

// A recorded keystroke macro plays on only while the focus is on an editor view. The controls,
// which own the list views, install the question; without it the current window must be an
// editor window with a view.
using EditorViewFocusQuery = bool (*)();
void SetEditorViewFocusQuery(EditorViewFocusQuery query);

// The engine's input (engine/editing/keys/key_reading.h) over this loop and FrontEndInput(): reads
// answer kNoMoreInput once the queue ended. Program start installs it.
void InstallFrontEndInputSource();

}  // namespace desktop
