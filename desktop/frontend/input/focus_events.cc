/*
 * Decides when got-focus and lost-focus events go out and moves the keyboard focus itself. A
 * reported change either reaches Deliver at once or leaves one pending id in g_focus, which
 * FlushFocusEvents later turns into a lost-focus event for the last holder and a got-focus event
 * for the new one. Handlers run inside Deliver and may destroy objects or call back in here, so
 * ids are noted or cleared before a delivery and objects are looked up by id after it. A sink has
 * to be installed first, since without one the events are dropped while the state still moves on.
 */
#include "desktop/frontend/input/focus_events.h"

#include <utility>

#include "common/error_codes.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/focus_target.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/program_termination.h"
#include "desktop/frontend/status/command_line_ops.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/window_state.h"
#include "desktop/frontend/windows/window_tree.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/input.h"

namespace desktop {

namespace {

constexpr int32_t kCommandLineObjectId = 4;
// View refresh of an editor window whose focus came (the cursor is shown, and the status line
// takes the window's line and column, 0x30) or went.
constexpr uint32_t kRefreshFocusGained = 0x1070;
constexpr uint32_t kRefreshFocusLost = 0x1000;

using FocusHook = void (*)(int32_t window_id);

FocusEventState g_focus;

// Where the events go: the sink installed for them (tests), else the interpreter's event
// commands; and how a modal form takes the focus back.
struct FocusEventWiring {
    FocusEventSink sink = nullptr;
    Interpreter* interpreter = nullptr;
    ModalFormFocusHook modal_form_focus = nullptr;
};

FocusEventWiring& Wiring() {
    static FocusEventWiring wiring;
    return wiring;
}

void DeliverThroughInterpreter(int32_t window_id, int32_t code) {
    if (Interpreter* in = Wiring().interpreter) CallEventCommand(*in, window_id, code, false, 0, nullptr);
}

void Deliver(int32_t window_id, int32_t code) {
    if (const FocusEventSink sink = Wiring().sink) sink(window_id, code);
}

// Sets a value for the time of a scope and puts back what it held.
template <typename T>
class ValueScope {
  public:
    // Whatever is written to the value during the scope is lost when the destructor puts the saved
    // one back. Scopes nest: a state of 0 set to 2 and again to 2 returns to 2, then to 0.
    ValueScope(T& value, T during) : value_(value), saved_(std::exchange(value, during)) {}
    ~ValueScope() { value_ = saved_; }
    ValueScope(const ValueScope&) = delete;
    ValueScope& operator=(const ValueScope&) = delete;

  private:
    T& value_;
    T saved_;
};
using ByteScope = ValueScope<uint8_t>;

void MakeCurrentAgain(WindowRecord* remembered) {
    if (remembered != nullptr && CurrentWindow() != remembered &&
        IsWindowIdValid(remembered->id)) {
        ActivateWindow(remembered, 0);
    }
}

// Through the table in force: an editor window of this program has no command line of its
// own and shares the main frame's, also once its callbacks were selected.
void ShowSharedCommandLine() {
    // The slot is cast to the show operation's type, so the table must hold a function of that
    // signature there. Without a table or with an empty slot nothing is shown.
    const CommandLineOpsTable* table = CommandLineTableInForce();
    if (table == nullptr) return;
    if (auto show = reinterpret_cast<CommandLineShowOp>(table->ops[kOpShowAndFocus])) show();
}

bool IsHostRegisteredStatusWindow(const WindowRecord* object) {
    return object->id == kStatusLineObjectId && (object->window_flags & kWindowHostRegistered) != 0;
}

// An editor control that a host program holds: its window is the host's.
bool IsHostedEditorControl(const WindowRecord* object) {
    return object->object_type == kTypeEditorControl && object->api_host != nullptr;
}

void FocusObjectWindow(WindowRecord* object) {
    WindowRecord* frame_object = MdiFrameObject();
    // Activating an MDI child can move the focus by itself, so it comes before the final
    // SetFocusWindow, which then has the last word.
    if (frame_object != nullptr && object->parent == frame_object && object->frame_handle != 0) {
        if (const winsys::Hwnd mdi_client = MainMdiClient()) {
            ActivateMdiChild(mdi_client, object->frame_handle, 1);
        }
    }
    // Returns even when the host gave no callback: the focus is not set directly on a window that
    // belongs to the host.
    if (IsHostedEditorControl(object)) {
        if (auto focus = CurrentHostCallbacks().FocusHostedControl) focus(object->id);
        return;
    }
    if (const winsys::Hwnd target = ObjectFocusWindow(object)) SetFocusWindow(target);
}

bool ObjectAlive(int32_t id) {
    return id != 0 && IsWindowIdValid(id);
}

void CallWindowFocusHook(const WindowRecord* window, int hook) {
    if (auto call = reinterpret_cast<FocusHook>(WindowHook(window, hook))) call(window->id);
}

// A depth at the base counts as no macro: with base_depth 2, depth 2 gives true and depth 3 false.
// MarkEditorView then also invalidates the window; while a macro runs it leaves just the refresh
// bits.
bool NoMacroAtCurrentLevel() {
    const Interpreter* in = Wiring().interpreter;
    return in == nullptr || in->frames.depth <= in->base_depth;
}

void MarkEditorView(WindowRecord* window, uint32_t bits) {
    if (window->current_view == nullptr) return;
    MarkViewRefresh(window->current_view, bits);
    if (NoMacroAtCurrentLevel()) InvalidateWindowObject(window);
}

}  // namespace

// Refers to the live state, not a copy: fields may change with the next focus report.
const FocusEventState& FocusEvents() {
    return g_focus;
}

bool FocusEventsOff() {
    return g_focus.state == kFocusEventsSuppressed;
}

bool FocusEventsDeferred() {
    return g_focus.deferred > 0 || g_focus.state == kFocusEventsDelivering;
}

FocusEventSink SetFocusEventSink(FocusEventSink sink) {
    return std::exchange(Wiring().sink, sink);
}

// Replaces whatever sink was set before; null takes both the interpreter and the sink away.
void InstallFocusEventDelivery(Interpreter* in) {
    Wiring().interpreter = in;
    Wiring().sink = in ? &DeliverThroughInterpreter : nullptr;
}

void NoteFocusGained(const WindowRecord* object) {
    if (object == nullptr || g_focus.state == kFocusEventsSuppressed) return;
    g_focus.pending_id = object->id;
}

// Not counted, unlike DeferFocusEvents: one call with false ends the suppression however often it
// was set, which is why FocusEventsHeld remembers what it found. Once the program is terminating,
// false does nothing and events stay suppressed.
void SuppressFocusEvents(bool on) {
    if (on) {
        g_focus.state = kFocusEventsSuppressed;
        g_focus.source = kFocusByDestruction;
    } else if (!IsTerminating()) {
        g_focus.state = kFocusEventsNormal;
        g_focus.source = kFocusByUser;
    }
}

// Calls pair up: after two with true and one with false, events are still deferred. A surplus
// false is ignored, and the last release delivers nothing by itself; the pending id waits for a
// flush.
void DeferFocusEvents(bool on) {
    if (on) {
        ++g_focus.deferred;
    } else if (g_focus.deferred > 0) {
        --g_focus.deferred;
    }
}

bool ObjectGotFocus(WindowRecord* object) {
    if (object == nullptr) return false;
    const int32_t id = object->id;
    if (FocusEventsOff() || g_focus.lost_running || g_focus.got_running_id == id) {
        g_focus.got_running_id = 0;
        return ObjectAlive(id);
    }
    // The newest gain replaces the waiting one: with 7 pending, a gain of 9 leaves 9, and 7 gets
    // no event for it. While an id waits, a later gain must wait too, or it would overtake.
    if (FocusEventsDeferred() || g_focus.pending_id != 0) {
        g_focus.pending_id = id;
        return true;
    }
    // Noted before the delivery, so that a loss reported from inside the handler finds the id and
    // clears it.
    g_focus.last_got_id = id;
    g_focus.got_running_id = id;
    Deliver(id, kEventGotFocus);
    g_focus.got_running_id = 0;
    return ObjectAlive(id);
}

bool ObjectLostFocus(WindowRecord* object) {
    if (object == nullptr) return false;
    const int32_t id = object->id;
    // Nothing is recorded here: last_got_id keeps the object, and FlushFocusEvents sends it the
    // lost-focus event. The result is true without a look at whether the object exists, as no
    // handler ran.
    if (FocusEventsOff() || g_focus.lost_running || FocusEventsDeferred() ||
        g_focus.pending_id != 0) {
        return true;
    }
    if (g_focus.last_got_id == id) g_focus.last_got_id = 0;
    {
        // While this is set, ObjectGotFocus and ObjectLostFocus raise and note nothing, so focus
        // changes made by the handler start no further events through them.
        ByteScope running(g_focus.lost_running, 1);
        Deliver(id, kEventLostFocus);
    }
    return ObjectAlive(id);
}

void UpdateFocusState(WindowRecord* window, bool gained) {
    if (window == nullptr) return;
    const int32_t id = window->id;
    if (gained) {
        g_focus.editor_focus_id = id;
        CallWindowFocusHook(window, kHookGotFocus);
        // The hook may have destroyed the window, so the record is not touched again until its id
        // proves valid.
        if (!ObjectAlive(id)) return;
        MarkEditorView(window, kRefreshFocusGained);
        ObjectGotFocus(window);
        return;
    }
    const bool holds_focus = window->client_handle != 0 &&
                             winsys::QueryFocus() == winsys::Hwnd(window->client_handle);
    // After a gain for 5, the first loss of 5 passes and sets the id to 0; a second finds 0 and
    // stops here. Clearing it before the hook stops a repeated notice from inside the hook as
    // well.
    if (holds_focus || g_focus.editor_focus_id != id) return;
    g_focus.editor_focus_id = 0;
    CallWindowFocusHook(window, kHookLostFocus);
    if (!ObjectAlive(id)) return;
    MarkEditorView(window, kRefreshFocusLost);
    ObjectLostFocus(window);
}

// A leftover id would be tested for validity alone, so a new window given the same id could
// receive events meant for the old one.
void ForgetFocusObject(int32_t window_id) {
    if (g_focus.last_got_id == window_id) g_focus.last_got_id = 0;
    if (g_focus.editor_focus_id == window_id) g_focus.editor_focus_id = 0;
    if (g_focus.pending_id == window_id) g_focus.pending_id = 0;
}

void FlushFocusEvents() {
    // Taken out before any handler runs, so a nested flush finds nothing to repeat. With last 3
    // and pending 7, window 3 gets 65939 and then 7 gets 65938; an id noted by a handler meanwhile
    // waits for the next flush.
    const int32_t pending = std::exchange(g_focus.pending_id, 0);
    if (pending == 0) return;
    if (const int32_t last = std::exchange(g_focus.last_got_id, 0); ObjectAlive(last)) {
        ByteScope running(g_focus.lost_running, 1);
        Deliver(last, kEventLostFocus);
    }
    // The lost-focus handler may have destroyed the pending object.
    if (!ObjectAlive(pending)) return;
    g_focus.last_got_id = pending;
    ValueScope<int32_t> running(g_focus.got_running_id, pending);
    Deliver(pending, kEventGotFocus);
}

void FlushFocusEventsAtRefresh() {
    // SetFocusToObject and SendFocusChangeEvents set this flag too, so a refresh they cause does
    // not start a delivery in the middle of a focus move.
    if (g_focus.delivery_running) return;
    ByteScope running(g_focus.delivery_running, 1);
    ByteScope state(g_focus.state, kFocusEventsDelivering);
    FlushFocusEvents();
}

void SendFocusChangeEvents() {
    // A handler can lead back here, so the depth is limited; the 21st nested call returns without
    // doing anything. A return added further down would have to lower the counter as well.
    if (g_focus.nesting >= kMaxFocusDeliveries) return;
    ++g_focus.nesting;
    WindowRecord* remembered = CurrentWindow();
    {
        ByteScope state(g_focus.state, kFocusEventsDelivering);
        ByteScope running(g_focus.delivery_running, 1);
        ValueScope<int32_t> source(g_focus.source, kFocusByProgram);
        // Runs in the delivering state, so the gain it causes becomes the pending id and the flush
        // after it sends the events in order. The scopes end before the window is made current
        // again.
        if (remembered != nullptr) SetFocusToObject(remembered);
        FlushFocusEvents();
    }
    MakeCurrentAgain(remembered);
    --g_focus.nesting;
}

void SetFocusToObject(WindowRecord* object) {
    if (object == nullptr || (object->window_flags & kWindowHidden) != 0) return;
    ByteScope running(g_focus.delivery_running, 1);
    WindowRecord* remembered = CurrentWindow();
    if (object->id == kCommandLineObjectId) {
        ShowSharedCommandLine();
    } else if (IsHostRegisteredStatusWindow(object)) {
        auto focus = CurrentHostCallbacks().FocusStatusWindow;
        if (focus != nullptr && object->frame_handle != 0) focus(object->id);
    } else {
        FocusObjectWindow(object);
    }
    MakeCurrentAgain(remembered);
}

void RequestFocusRestore() {
    if (auto restore = CurrentHostCallbacks().RestoreFocus) restore();
}

int NXSETFOCUS(int window_id) {
    WindowRecord* w = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    // No current window is no error and gives 0; an unknown id gives the error code. A window
    // without a client also gives 0, with the focus left alone.
    if (w == nullptr) return window_id == 0 ? 0 : kErrInvalidObjectHandle;
    if (w->client_handle != 0) SetFocusToObject(w);
    return 0;
}

int NXSETFOCUS2(int window_id) {
    WindowRecord* w = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (w == nullptr) return window_id == 0 ? 0 : kErrInvalidObjectHandle;
    // Sets the focus directly on the client, without the host callbacks, the MDI activation or the
    // restoring of the current window that SetFocusToObject does.
    if (w->frame_handle != 0 && !IsTopLevelWindow(w->frame_handle) && w->client_handle != 0) {
        SetFocusWindow(w->client_handle);
    }
    return 0;
}

int NXSETFOCUSTOMODALDIALOG() {
    const ModalFormFocusHook hook = Wiring().modal_form_focus;
    if (hook != nullptr && !IsTerminating()) hook();
    return 0;
}

ModalFormFocusHook SetModalFormFocusHook(ModalFormFocusHook hook) {
    return std::exchange(Wiring().modal_form_focus, hook);
}

int32_t HasFormKeyHandler(Interpreter& in, int32_t event_code, const WindowRecord* object) {
    if (object == nullptr) return 0;
    // Forms share the editor windows' object type; they are the ones no MDI frame holds.
    const bool form = object->object_type == kTypeForm && !IsHostMdiChild(object);
    const bool editor_control =
        object->object_type == kTypeEditorControl && object->current_view != nullptr;
    if (!form && !editor_control) return 0;
    int32_t binding = 0;
    int32_t owner = 0;
    // A nonzero result of the lookup counts as no handler, the same as a binding left at 0.
    if (in.commands->FindEventHandler(object->id, event_code, &binding, &owner) != 0) return 0;
    return binding != 0 ? 1 : 0;
}

// Clears the event state alone; the sink, the interpreter and the modal form hook stay installed.
void ResetFocusEvents() {
    g_focus = {};
}

}  // namespace desktop
