#include "desktop/frontend/input/input_loop.h"

#include <cstdlib>

#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/input/event_codes.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_timer.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/keys/key_reading.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_call.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/interpreter_services.h"
#include "platform/os/os_process.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"

namespace desktop {

using namespace winsys;

namespace {

// What one pass of the reading loop ended with.
enum class ReadEnd { kEvent, kQueueEnded, kBreak };

// Whether the focus is on an editor view, as the controls answer it (installed once at their
// start); until then the current window stands for the focus.
EditorViewFocusQuery g_editor_view_focus = nullptr;

ReadEnd ReadLoop(InputState& state);

// The reading loop with the "reading input" flag set around it.
ReadEnd ReadMarked(InputState& state) {
    const bool before = state.reading_input;
    state.reading_input = true;
    const ReadEnd end = ReadLoop(state);
    state.reading_input = before;
    return end;
}

void SetPlainEvent(InputState& state, int32_t code) {
    state.last.code = code;
    state.last.repeat = 1;
    state.last.argument_valid = 0;
}

bool TakePushedBack(InputState& state) {
    if (state.pushed_back_count <= 0) return false;
    --state.pushed_back_count;
    SetPlainEvent(state, state.pushed_back_code);
    return true;
}

// The pointer capture the reading loop takes for the current window while it waits, when no
// window holds it (marked as the macro's, mouse_pointer.h); given back when the wait ends.
class WaitCapture {
  public:
    WaitCapture() {
        if (winsys::QueryCapture() != 0) return;
        taken_ = CaptureMouseForCurrentWindow();
        if (taken_) window_ = winsys::QueryCapture();
    }
    ~WaitCapture() {
        if (taken_) ReleaseMouseCapture();
    }
    // The loop had the capture and some other window took it away (or it was released).
    bool Lost() const { return taken_ && winsys::QueryCapture() != window_; }

  private:
    Hwnd window_ = 0;
    bool taken_ = false;
};

// While a macro follows the mouse (it asked for mouse moves) with the left button held, a drag,
// the last mouse move comes again every kDragRepeatMs: a drag held still past the window's edge
// keeps scrolling the text, as the macro moves the cursor past the edge for every move. The
// timer runs on the utility window, with the one id above the macro timers'; it runs only while
// the loop waits and its tick is a move only while the button is still down.
constexpr uint32_t kDragRepeatTimerId = kLastMacroTimerId + 1;
constexpr uint32_t kDragRepeatMs = 60;

bool Dragging(const InputState& state) {
    return state.mouse_reports_wanted && (GetKeyState(VK_BUTTON1) & kKeyDown) != 0;
}

class DragRepeat {
  public:
    explicit DragRepeat(const InputState& state) : window_(state.util_window) {
        running_ = window_ != 0 && Dragging(state) &&
                   StartWindowTimer(window_, kDragRepeatTimerId, kDragRepeatMs) != 0;
    }
    ~DragRepeat() {
        if (running_) StopWindowTimer(window_, kDragRepeatTimerId);
    }
    DragRepeat(const DragRepeat&) = delete;
    DragRepeat& operator=(const DragRepeat&) = delete;

    // True when the message is this timer's tick.
    bool Tick(const QueueMessage& m) const {
        return running_ && m.hwnd == window_ && uint32_t(m.mp1) == kDragRepeatTimerId;
    }

  private:
    Hwnd window_;
    bool running_ = false;
};

// A timer seen while a macro waits: the waiting macro's own timer ends the wait; the other
// timers of the utility window (macro timers) are held back; any other window's timer (the
// process-output poll among them) is dispatched.
bool TimerEndsWait(InputState& state, const QueueMessage& m) {
    if (state.util_window == 0 || m.hwnd != state.util_window) {
        DispatchMsg(m);
        return false;
    }
    if (state.wait_timer_id != 0 && uint32_t(m.mp1) == state.wait_timer_id) {
        // The key-wait timer fires once: a wait it ended is not ended again by its next tick.
        StopWindowTimer(state.util_window, state.wait_timer_id);
        SetPlainEvent(state, event_codes::kOnTimer);
        return true;
    }
    return false;
}

// Ctrl+Alt+Break ended an engine's read: the request becomes the running interpreter's, whose
// next break poll reports it (the macro that waited halts unless its level ignores breaks).
// Without an interpreter the request stays here for the front end's own poll.
void HandBreakToInterpreter(InputState& state) {
    Interpreter* in = InstalledInterpreter();
    if (in == nullptr || !state.break_requested) return;
    state.break_requested = false;
    in->RequestBreak();
}

// The engine's view of the loop. A quit is "no more input" for the engine, so a macro waiting
// for a key ends its wait instead of asking again.
class FrontEndInputSource final : public InputSource {
  public:
    int32_t ReadInputEvent() override {
        const ReadEnd end = Read();
        if (end == ReadEnd::kQueueEnded) return kNoMoreInput;
        return end == ReadEnd::kEvent ? FrontEndInput().last.code : 0;
    }
    int32_t WaitInputEvent() override {
        for (;;) {
            const ReadEnd end = Read();
            if (end == ReadEnd::kQueueEnded) return kNoMoreInput;
            if (end == ReadEnd::kEvent && FrontEndInput().last.code != 0)
                return FrontEndInput().last.code;
        }
    }
    int32_t PendingInputEvent(bool reading) override {
        return reading ? TestPendingInputEvent(FrontEndInput()) : PeekInputEvent(FrontEndInput());
    }
    void SetCurrentEvent(int32_t code) override { SetPlainEvent(FrontEndInput(), code); }
    void ResetClickCount() override { desktop::ResetClickCount(FrontEndInput()); }
    // The key hook a host program or extension library set (callback type 18).
    void CallKeyHook(int32_t code) override { desktop::CallKeyHook(code); }
    bool FocusOnEditorView() override {
        if (g_editor_view_focus != nullptr) return g_editor_view_focus();
        const WindowRecord* w = CurrentWindow();
        return w != nullptr && IsEditorTextWindow(w) && TextView(w) != nullptr;
    }

  private:
    static ReadEnd Read() {
        const ReadEnd end = ReadMarked(FrontEndInput());
        if (end == ReadEnd::kBreak) HandBreakToInterpreter(FrontEndInput());
        return end;
    }
};

ReadEnd ReadLoop(InputState& state) {
    if (TakePushedBack(state)) return ReadEnd::kEvent;
    WaitCapture capture;
    const DragRepeat drag(state);
    QueueMessage m;
    for (;;) {
        if (!GetMessageWithHook(&m, 0, 0, 0)) {
            // The main loop must see the quit too: it asks the macros whether to leave.
            PostMsg(0, WM_QUIT, m.mp1, m.mp2);
            state.last.code = 0;
            return ReadEnd::kQueueEnded;
        }
        if (m.msg == WM_CHAR || IsMouseMessage(m.msg)) {
            if (TranslateInputMessage(state, m.hwnd, m.msg, m.mp1, m.mp2, kInsideWait, false) ==
                kEventReady)
                return ReadEnd::kEvent;
            // Ctrl+Alt+Break: no event, but the wait ends so that the caller polls the break.
            if (state.break_requested) {
                state.last.code = 0;
                return ReadEnd::kBreak;
            }
            continue;
        }
        if (m.msg == WM_TIMER) {
            if (drag.Tick(m)) {
                if (!Dragging(state)) continue;
                SetPlainEvent(state, event_codes::kMousePlain + event_codes::kMouseMove);
                return ReadEnd::kEvent;
            }
            if (TimerEndsWait(state, m)) return ReadEnd::kEvent;
            continue;
        }
        DispatchMsg(m);
        if (capture.Lost()) {
            SetPlainEvent(state, event_codes::kSpecialPlain + event_codes::kEsc);
            return ReadEnd::kEvent;
        }
    }
}

// The first waiting key, else (unless a scroll bar is being worked) the first mouse message.
bool PeekFirstInputMessage(const InputState& state, QueueMessage* m) {
    if (PeekMsg(m, 0, WM_CHAR, WM_CHAR, false)) return true;
    if (state.scroll_event) return false;
    return PeekMsg(m, 0, WM_MOUSEMOVE, WM_BUTTON3DBLCLK, false);
}

}  // namespace

int32_t PeekInputEvent(InputState& state) {
    if (state.pushed_back_count > 0) {
        SetPlainEvent(state, state.pushed_back_code);
        return state.pushed_back_code;
    }
    QueueMessage m;
    PumpInput();  // keys the display holds but has not queued yet
    for (;;) {
        if (PeekMsg(&m, 0, WM_PAINT, WM_PAINT, true)) DispatchMsg(m);
        if (!PeekFirstInputMessage(state, &m)) return 0;
        // The peeked message stays queued, so translating it must not count a click twice:
        // the reader that takes it later sees the click state as it was.
        const ClickRecord saved = state.click;
        const int32_t answer =
            TranslateInputMessage(state, m.hwnd, m.msg, m.mp1, m.mp2, kInsideWait, false);
        if (answer == kEventReady) {
            state.click = saved;
            return state.last.code;
        }
        state.click.count = saved.count;
        PeekMsg(&m, 0, m.msg, m.msg, true);  // no event: the message goes
    }
}

int32_t TestPendingInputEvent(InputState& state) {
    const bool before = state.reading_input;
    state.reading_input = true;
    const int32_t code = PeekInputEvent(state);
    state.reading_input = before;
    return code;
}

int32_t ReadNextInputEvent(InputState& state) {
    return ReadMarked(state) == ReadEnd::kEvent ? state.last.code : 0;
}

DelayClock SystemDelayClock() {
    return {MonotonicMilliseconds, [](int64_t ms) { OsSleepMilliseconds(ms); }};
}

int32_t DelayWithInput(InputState& state, int32_t hundredths, bool stop_on_input,
                       const std::function<bool()>& break_check, const DelayClock& clock) {
    if (hundredths == 0) return 0;
    if (!stop_on_input) {
        if (hundredths > 0) clock.sleep_ms(int64_t(hundredths) * 10);
        return 0;
    }
    const int64_t start = clock.now_ms();
    for (;;) {
        if (const int32_t code = TestPendingInputEvent(state)) return code;
        if (hundredths != -1) {
            const int64_t passed = std::llabs(clock.now_ms() - start) / 10;
            if (passed >= hundredths) return int32_t(passed);
        }
        if (break_check && break_check()) return 1;
        clock.sleep_ms(5);
    }
}

void SetEditorViewFocusQuery(EditorViewFocusQuery query) {
    g_editor_view_focus = query;
}

void InstallFrontEndInputSource() {
    static FrontEndInputSource source;
    InstallInputSource(&source);
}

}  // namespace desktop
