/*
 * Turns focus changes into a lost-focus event for the previous holder and a got-focus event for
 * the new one. NoteFocusGained merely stores an id in the shared g_focus; FlushFocusEvents takes
 * it out later and calls the installed sink. The refresh reaches that flush through
 * FlushFocusEventsAtRefresh, and SendFocusChangeEvents first gives the current window the focus.
 * Both mark a delivery as running, which keeps a refresh inside an event handler from starting
 * another one.
 */
#include "pm/frontend/focus_events.h"

#include <utility>

#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_switch.h"
#include "engine/macro/command_calls.h"
#include "engine/macro/interpreter.h"
#include "pm/frontend/callback_registry.h"
#include "pm/frontend/host_windows.h"
#include "pm/frontend/input_wrappers.h"
#include "pm/frontend/mdi.h"
#include "pm/frontend/program_termination.h"
#include "pm/frontend/window_state.h"

namespace {

constexpr int32_t kCommandLineObjectId = 4;
constexpr int32_t kShowCommandLineOp = 1;

FocusEventState g_focus;
FocusEventSink g_sink = nullptr;
Interpreter* g_interpreter = nullptr;
ModalFormFocusHook g_modal_form_focus = nullptr;

void DeliverThroughInterpreter(int32_t window_id, int32_t code) {
    if (g_interpreter) CallEventCommand(*g_interpreter, window_id, code, false, 0, nullptr);
}

// With no sink installed the event is dropped, but FlushFocusEvents still moves pending_id and
// last_got_id on.
void Deliver(int32_t window_id, int32_t code) {
    if (g_sink) g_sink(window_id, code);
}

// Sets a byte for the time of a scope and puts back what it held.
class ByteScope {
  public:
    // Scopes on one byte may nest: each puts back what its outer scope had set. SetFocusToObject
    // called from SendFocusChangeEvents finds delivery_running at 1 and leaves it at 1.
    ByteScope(uint8_t& byte, uint8_t value) : byte_(byte), saved_(std::exchange(byte, value)) {}
    ~ByteScope() { byte_ = saved_; }
    ByteScope(const ByteScope&) = delete;
    ByteScope& operator=(const ByteScope&) = delete;

  private:
    uint8_t& byte_;
    uint8_t saved_;
};

// Compares first, so that an activation happens only when the focus change or an event handler has
// moved the current window.
void MakeCurrentAgain(WindowRecord* remembered) {
    if (remembered != nullptr && CurrentWindow() != remembered &&
        IsWindowIdValid(remembered->id)) {
        ActivateWindow(remembered, 0);
    }
}

void ShowCommandLine() {
    const CurrentHostHooks& hooks = CurrentHooks();
    if (hooks.command_line == nullptr) return;
    if (auto show = reinterpret_cast<CommandLineShowOp>(hooks.command_line->ops[kShowCommandLineOp]))
        show();
}

void FocusObjectWindow(WindowRecord* object) {
    WindowRecord* frame_object = MdiFrameObject();
    if (frame_object != nullptr && object->parent == frame_object && object->frame_handle != 0) {
        // The MDI child is activated before its client takes the focus, so the focus call below
        // has the last word over whatever the activation does.
        if (const pm::Hwnd mdi_client = MainMdiClient()) {
            ActivateMdiChild(mdi_client, object->frame_handle, 1);
        }
    }
    if (object->client_handle != 0) SetFocusWindow(object->client_handle);
}

}  // namespace

const FocusEventState& FocusEvents() {
    return g_focus;
}

FocusEventSink SetFocusEventSink(FocusEventSink sink) {
    return std::exchange(g_sink, sink);
}

void InstallFocusEventDelivery(Interpreter* in) {
    g_interpreter = in;
    // A null interpreter removes the sink as well, so later events are dropped.
    g_sink = in ? &DeliverThroughInterpreter : nullptr;
}

void NoteFocusGained(const WindowRecord* object) {
    // Only suppression blocks the note; a gain during a delivery is still recorded. A second gain
    // before the flush replaces the first: 5 and then 7 leaves just 7 waiting.
    if (object == nullptr || g_focus.state == kFocusEventsSuppressed) return;
    g_focus.pending_id = object->id;
}

void SuppressFocusEvents(bool on) {
    if (on) {
        // While the program terminates, a request for the normal state is ignored and suppression
        // stays.
        g_focus.state = kFocusEventsSuppressed;
    } else if (!IsTerminating()) {
        g_focus.state = kFocusEventsNormal;
    }
}

void ForgetFocusObject(int32_t window_id) {
    if (g_focus.last_got_id == window_id) g_focus.last_got_id = 0;
    if (g_focus.pending_id == window_id) g_focus.pending_id = 0;
}

void FlushFocusEvents() {
    // The pending id is taken out before any handler runs, so a focus gain inside a handler waits
    // for the next flush instead of being wiped. With last 3 and pending 7, window 3 gets 65939,
    // last becomes 7, and 7 gets 65938.
    const int32_t pending = std::exchange(g_focus.pending_id, 0);
    if (pending == 0) return;
    if (g_focus.last_got_id != 0 && IsWindowIdValid(g_focus.last_got_id)) {
        Deliver(g_focus.last_got_id, kEventLostFocus);
    }
    // Tested after the lost-focus delivery, because that handler may have closed the pending
    // window.
    if (!IsWindowIdValid(pending)) return;
    // Set before the delivery, so a flush nested in the got-focus handler already sees this window
    // as the holder.
    g_focus.last_got_id = pending;
    Deliver(pending, kEventGotFocus);
}

void FlushFocusEventsAtRefresh() {
    if (g_focus.delivery_running) return;
    ByteScope running(g_focus.delivery_running, 1);
    ByteScope state(g_focus.state, kFocusEventsDelivering);
    FlushFocusEvents();
}

void SendFocusChangeEvents() {
    // Twenty calls may be active inside each other; the next one returns before it changes
    // anything.
    if (g_focus.nesting >= kMaxFocusDeliveries) return;
    ++g_focus.nesting;
    WindowRecord* remembered = CurrentWindow();
    {
        ByteScope state(g_focus.state, kFocusEventsDelivering);
        ByteScope running(g_focus.delivery_running, 1);
        // Comes before the flush, so a gain noted during this focus change goes out in the same
        // pass.
        if (remembered != nullptr) SetFocusToObject(remembered);
        FlushFocusEvents();
    }
    // Runs after the block above has restored both bytes, so this activation is not treated as
    // part of the delivery.
    MakeCurrentAgain(remembered);
    --g_focus.nesting;
}

void SetFocusToObject(WindowRecord* object) {
    if (object == nullptr || (object->window_flags & kWindowHidden) != 0) return;
    // Holds off a refresh-time flush while the focus moves and another window may be current for a
    // moment.
    ByteScope running(g_focus.delivery_running, 1);
    WindowRecord* remembered = CurrentWindow();
    if (object->id == kCommandLineObjectId) {
        ShowCommandLine();
    } else {
        // The status window a host registered has its own focus callback, which this program
        // does not supply; every other object with a window takes the focus itself.
        FocusObjectWindow(object);
    }
    MakeCurrentAgain(remembered);
}

void RequestFocusRestore() {
    if (auto restore = CurrentHostCallbacks().RestoreFocus) restore();
}

// Id 0 without a current window counts as success, while an unknown id is an error. A window
// without a client also answers 0, though nothing is done.
int NXSETFOCUS(int window_id) {
    WindowRecord* w = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (w == nullptr) return window_id == 0 ? 0 : kErrInvalidObjectHandle;
    if (w->client_handle != 0) SetFocusToObject(w);
    return 0;
}

int NXSETFOCUS2(int window_id) {
    WindowRecord* w = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (w == nullptr) return window_id == 0 ? 0 : kErrInvalidObjectHandle;
    if (w->frame_handle != 0 && !IsTopLevelWindow(w->frame_handle) && w->client_handle != 0) {
        // Sets the focus directly, without SetFocusToObject: the hidden flag is not tested and the
        // current window is not put back.
        SetFocusWindow(w->client_handle);
    }
    return 0;
}

int NXSETFOCUSTOMODALDIALOG() {
    if (g_modal_form_focus != nullptr && !IsTerminating()) g_modal_form_focus();
    return 0;
}

ModalFormFocusHook SetModalFormFocusHook(ModalFormFocusHook hook) {
    return std::exchange(g_modal_form_focus, hook);
}

int32_t HasFormKeyHandler(Interpreter& in, int32_t event_code, const WindowRecord* object) {
    if (object == nullptr) return 0;
    // Forms share the editor windows' object type; they are the ones no MDI frame holds.
    const bool form = object->object_type == kObjectEditorWindow && !IsHostMdiChild(object);
    const bool editor_control =
        object->object_type == kObjectEditorControl && object->current_view != nullptr;
    if (!form && !editor_control) return 0;
    int32_t binding = 0;
    int32_t owner = 0;
    // The answer rests on the binding alone; the owner is fetched because the lookup fills it in.
    // A failed lookup counts as no handler.
    if (in.commands->FindEventHandler(object->id, event_code, &binding, &owner) != 0) return 0;
    return binding != 0 ? 1 : 0;
}

void ResetFocusEvents() {
    // The sink, the interpreter and the modal form hook stay installed.
    g_focus = {};
}
