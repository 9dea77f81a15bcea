// Focus-change events of window objects and the focus API: the one place that keeps which
// object got the last got-focus event and raises 65939 (lost focus) and 65938 (got focus).
//
// Two ways lead here. The window procedures of controls and editor windows report each focus
// change as it happens (ObjectGotFocus, ObjectLostFocus, UpdateFocusState): the event goes out
// at once, unless focus events are deferred (objects are created or destroyed, or the program
// moves the focus itself and delivers the events afterwards) or another got-focus event waits;
// then the object only becomes the pending one. The deferred delivery (FlushFocusEvents) gives
// the object that got the last got-focus event its lost-focus event, then the pending one its
// got-focus event. An object that got a lost-focus event is no longer the last one, so a lost
// focus reported at once and a delivery after it never give an object two lost-focus events.
// Objects that no longer exist receive nothing.
//
// States: normal; suppressed (while windows are destroyed and after NXPREPAREFORTERMINATE):
// nothing is raised and nothing becomes pending; delivering (a delivery runs): events are
// deferred, and deliveries do not nest beyond 20.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr int32_t kEventLostFocus = 65939;
inline constexpr int32_t kEventGotFocus = 65938;
inline constexpr int32_t kMaxFocusDeliveries = 20;

inline constexpr uint8_t kFocusEventsNormal = 0;
inline constexpr uint8_t kFocusEventsSuppressed = 1;
inline constexpr uint8_t kFocusEventsDelivering = 2;

// Who moves the focus now: the user; the destruction of objects or the end of the program; the
// program itself, which raises the focus events afterwards.
inline constexpr int32_t kFocusByUser = 0;
inline constexpr int32_t kFocusByDestruction = 1;
inline constexpr int32_t kFocusByProgram = 2;

struct FocusEventState {
    int32_t pending_id = 0;  // object whose got-focus event waits
    // Object that got the last got-focus event and has had no lost-focus event since (0: none).
    int32_t last_got_id = 0;
    int32_t got_running_id = 0;   // object whose got-focus command runs now
    int32_t editor_focus_id = 0;  // editor window whose client has the focus (UpdateFocusState)
    uint8_t lost_running = 0;     // a lost-focus command runs
    int32_t deferred = 0;         // DeferFocusEvents nesting
    int32_t source = kFocusByUser;
    int32_t nesting = 0;  // deliveries running inside each other
    uint8_t delivery_running = 0;
    uint8_t state = kFocusEventsNormal;
};
const FocusEventState& FocusEvents();
// Events are neither raised nor noted (suppressed).
bool FocusEventsOff();
// A focus change only makes its object the pending one: a delivery runs, or DeferFocusEvents.
bool FocusEventsDeferred();

// Who receives an object's focus event (the window id and the event code). Program start
// installs the delivery through the interpreter (InstallFocusEventDelivery); tests their own.
using FocusEventSink = void (*)(int32_t window_id, int32_t event_code);
// Delivers through the command bound to the event for the window (run by `in`).
void InstallFocusEventDelivery(Interpreter* in);

// The object gained the focus: its got-focus event waits (nothing while suppressed).
void NoteFocusGained(const WindowRecord* object);
// Events suppressed (windows being destroyed, the program ending; the focus source is then
// destruction) or normal again.
void SuppressFocusEvents(bool on);
// Focus events suppressed for a scope while windows go (and come again): the focus only passes
// through them. Restores the state it found.
class FocusEventsHeld {
  public:
    FocusEventsHeld() : was_suppressed_(FocusEvents().state == kFocusEventsSuppressed) {
        SuppressFocusEvents(true);
    }
    ~FocusEventsHeld() {
        if (!was_suppressed_) SuppressFocusEvents(false);
    }
    FocusEventsHeld(const FocusEventsHeld&) = delete;
    FocusEventsHeld& operator=(const FocusEventsHeld&) = delete;

  private:
    bool was_suppressed_;
};
// Focus events deferred while object windows are created (nests); destruction suppresses them.
void DeferFocusEvents(bool on);

// An object's window got the focus. Unless a lost-focus command runs or the object's own
// got-focus command runs already: while events are deferred or another got-focus event waits,
// the object becomes the pending one; otherwise it becomes the last got-focus object and gets
// its got-focus event now. False when the object no longer exists afterwards (a handler
// destroyed it): the caller must not touch it any more.
bool ObjectGotFocus(WindowRecord* object);
// An object's window lost the focus. Unless a lost-focus command runs, events are deferred or
// a got-focus event waits, the object gets its lost-focus event now (and stops being the last
// got-focus object). False when the object no longer exists afterwards.
bool ObjectLostFocus(WindowRecord* object);
// An editor window's client gained or lost the keyboard focus (its window procedure reports
// every focus notice here, and a loss when the window is made the active MDI child): the
// got-focus or lost-focus hook a host set on the window is called with its id, its view is
// marked for the refresh (the text cursor comes or goes), and its focus events go out through
// ObjectGotFocus and ObjectLostFocus. A loss counts only for the editor window that a gain
// was reported for last and whose client no longer has the focus, so that an activation or a
// second notice calls and raises nothing. This is the editor window's whole focus handling: the
// notices must not reach the controls' focus handling as well.
void UpdateFocusState(WindowRecord* window, bool gained);
// Forgets the object as the last got-focus object (its window is going).
void ForgetFocusObject(int32_t window_id);

void FlushFocusEvents();
// From the refresh cycle: unless a delivery runs, FlushFocusEvents while delivering.
void FlushFocusEventsAtRefresh();
// Gives the current object the focus and delivers the pending events (at most 20 nested); the
// program is the focus source meanwhile.
void SendFocusChangeEvents();
// Gives the object the keyboard focus (nothing for an object whose window flag bit 0 is set);
// the current window stays current. The command line shows itself through the current host
// command-line operations; a status window a host registered and an editor control a host
// holds go through the host's focus callbacks (nothing without them); an editor window (or
// any object) of the main MDI frame is activated in the MDI client first; then the window
// that ObjectFocusWindow chooses takes the focus.
void SetFocusToObject(WindowRecord* object);
// Asks the host to put the focus back where it belongs (host callback RestoreFocus).
void RequestFocusRestore();

// The window (0 current) gets the focus through SetFocusToObject when it has a client window.
// 0, or -2088 "Invalid object handle" for an unknown id.
int NXSETFOCUS(int window_id);
// The window (0 current) whose frame is not a top-level window gets the focus on its client.
int NXSETFOCUS2(int window_id);
// Unless the program ends: the topmost modal form gets the focus (the object model keeps the
// forms and installs how; without it there is none). 0.
int NXSETFOCUSTOMODALDIALOG();
using ModalFormFocusHook = void (*)();
ModalFormFocusHook SetModalFormFocusHook(ModalFormFocusHook hook);

// For a form or an editor control showing a view: whether the event tables of the object and
// its form bind the event.
// Entry point of this interface; nothing in the editor calls it yet.
int32_t HasFormKeyHandler(Interpreter& in, int32_t event_code, const WindowRecord* object);

// Back to the start state (tests).
void ResetFocusEvents();

}  // namespace desktop
