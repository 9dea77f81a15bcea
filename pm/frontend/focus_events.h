// Focus-change events of window objects and the focus API.
//
// A window object that gains the focus becomes the pending got-focus object; the events go out
// later, at the next refresh or focus delivery (FlushFocusEvents): first 65939 (lost focus) to
// the object that got the last got-focus event, then 65938 (got focus) to the pending one,
// which becomes the last. Objects that no longer exist receive nothing. States: normal;
// suppressed (while windows are destroyed and after NXPREPAREFORTERMINATE): nothing becomes
// pending; delivering (a delivery runs): deliveries do not nest beyond 20.
#pragma once

#include <cstdint>

class Interpreter;
struct WindowRecord;

inline constexpr int32_t kEventLostFocus = 65939;
inline constexpr int32_t kEventGotFocus = 65938;
inline constexpr int32_t kMaxFocusDeliveries = 20;

inline constexpr uint8_t kFocusEventsNormal = 0;
inline constexpr uint8_t kFocusEventsSuppressed = 1;
inline constexpr uint8_t kFocusEventsDelivering = 2;

struct FocusEventState {
    int32_t pending_id = 0;   // object whose got-focus event waits
    int32_t last_got_id = 0;  // object that got the last got-focus event
    int32_t nesting = 0;      // deliveries running inside each other
    uint8_t delivery_running = 0;
    uint8_t state = kFocusEventsNormal;
};
const FocusEventState& FocusEvents();

// Who receives an object's focus event (the window id and the event code). Program start
// installs the delivery through the interpreter (InstallFocusEventDelivery); tests their own.
using FocusEventSink = void (*)(int32_t window_id, int32_t event_code);
FocusEventSink SetFocusEventSink(FocusEventSink sink);
// Delivers through the command bound to the event for the window (run by `in`).
void InstallFocusEventDelivery(Interpreter* in);

// The object gained the focus: its got-focus event waits (nothing while suppressed).
void NoteFocusGained(const WindowRecord* object);
// Events suppressed (windows being destroyed, the program ending) or normal again.
void SuppressFocusEvents(bool on);
// Forgets the object as the last got-focus object (its window is going).
void ForgetFocusObject(int32_t window_id);

void FlushFocusEvents();
// From the refresh cycle: unless a delivery runs, FlushFocusEvents while delivering.
void FlushFocusEventsAtRefresh();
// Gives the current object the focus and delivers the pending events (at most 20 nested).
void SendFocusChangeEvents();
// Gives the object's window the focus (nothing for an object whose window flag bit 0 is set);
// the current window stays current.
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
int32_t HasFormKeyHandler(Interpreter& in, int32_t event_code, const WindowRecord* object);

// Back to the start state (tests).
void ResetFocusEvents();
