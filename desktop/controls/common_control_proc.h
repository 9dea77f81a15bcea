// The common control window procedure: the last level of every control window of a form (and of
// the form itself, under its own procedure). A class procedure handles what is particular to its
// class and passes the rest here together with the "next procedure" that must finally get the
// message: the window system's button, static or scroll-bar procedure, or the default procedure.
//
// It turns the notifications of scroll-bar objects into value changes and on-events; it sends
// every other message through the input translation, and routes the keys and clicks that became
// events through the object's event tables (FindEventHandler), so that a macro binding wins over
// the control's own handling; it answers the private focus, hit-test, mouse-activation and
// pointer messages of the window layer and raises the focus on-events; it paints frames and tab
// pages in design mode and handles close, commands, move and size.
//
// Every event can run macro code that destroys the object: after each event call the object is
// found again by its id, and when it is gone the message is passed on at once and nothing more
// of the object is touched.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/constants.h"
#include "winsys/base/types.h"
#include "winsys/core/pres_space.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// Private messages of the program's own that the procedure answers (the window layer's focus,
// hit-test, activation and pointer messages are in desktop/frontend/windows/window_classes.h).
inline constexpr uint32_t WM_FIT_FONT_HEIGHT = winsys::WM_USER + 43;
inline constexpr uint32_t WM_DEFERRED_ON_EVENT = winsys::WM_USER + 45;
inline constexpr uint32_t WM_DESTROY_MENU = winsys::WM_USER + 50;
inline constexpr uint32_t WM_HIDE_DROP_DOWN = winsys::WM_USER + 56;
inline constexpr uint32_t WM_POPUP_CLOSED = winsys::WM_USER + 61;

inline constexpr int32_t kMaxDeferredChangeDepth = 20;

// The state the procedure keeps between messages, and the flags of other layers it obeys (they
// set them through ControlProcGlobals()). All on the user-interface thread. Which object had
// the focus, the focus events and who moves the focus are kept with the focus events
// (desktop/frontend/input/focus_events.h), which the focus handling here reports to.
struct ControlProcState {
    // Frame window of the form whose control is being focused by a mouse click (around the
    // focus change only).
    winsys::Hwnd click_activated_frame = 0;
    int32_t deferred_change_depth = 0;  // nesting of deferred ON-CHANGE events
    bool design_paint_running = false;  // a design-mode paint runs (handles held off)

    // Flags of other layers.
    bool change_events_off = false;  // object windows are being created
    bool program_sets_geometry = false;
    int32_t resize_depth = 0;
    winsys::Hwnd popup_owner = 0;  // owner window of the running pop-up menu
    bool popup_active = false;
    int32_t placing_tool = 0;  // non-zero while a new control is being placed in design mode
};
ControlProcState& ControlProcGlobals();

// What the procedure needs of parts built elsewhere (windowless objects and form focus, the
// control notifications, automatic size, object menus, the drawing helpers). Each is optional:
// when it is not installed the step it serves is left out.
struct ControlProcServices {
    // The visible windowless child of `object` under the screen point (top-down), or null.
    WindowRecord* (*find_child_at_point)(WindowRecord* object, int32_t x, int32_t y) = nullptr;
    // Paints the windowless children of the object into the space, clipped to `clip`
    // (bottom-up window coordinates).
    void (*paint_windowless_children)(WindowRecord* object, winsys::Hps hps,
                                      const winsys::Rect& clip) = nullptr;
    // The form's focus bookkeeping: remember the control that got the focus; give the focus
    // back to the form's last-focus control.
    void (*remember_form_focus)(WindowRecord* object) = nullptr;
    void (*restore_form_focus)(WindowRecord* form) = nullptr;
    // WM_CONTROL of a control window: check-box cycling, radio groups, command-button events.
    void (*control_notification)(Interpreter& in, winsys::Hwnd hwnd, winsys::MParam mp1,
                                 winsys::MParam mp2) = nullptr;
    // The height in pixels an automatically sized object (or the command line) wants.
    int32_t (*auto_size_height)(WindowRecord* object) = nullptr;
    // The command of the menu item `id` attached to the object (false when none or empty).
    bool (*menu_item_command)(WindowRecord* object, uint32_t id, char* command,
                              int32_t size) = nullptr;
    // The help command (template property 162) of an item of the main menu.
    bool (*main_menu_item_help)(uint32_t id, char* command, int32_t size) = nullptr;
    // Draws a raised vertical line of the given width (the form's grip).
    void (*draw_raised_line)(winsys::Hps hps, int32_t x, int32_t top, int32_t bottom,
                             int32_t width) = nullptr;
};
ControlProcServices& ControlProcHooks();

// How a routed input event is run: the default runs the command through the control key
// execution (with a screen refresh); tests install their own.
using ControlCommandRunner = int32_t (*)(WindowRecord* target, int32_t command);

Interpreter* ControlInterpreter();

// `next` may be null: "pass on" then answers 0.
winsys::MResult CommonControlWindowProc(winsys::WindowProc next, winsys::Hwnd hwnd, uint32_t msg,
                                        winsys::MParam mp1, winsys::MParam mp2);

// The window procedure of the focus window when it is an editor view's (the MDI child's or a
// list's), else null. Keystroke macros play back only while it answers one.
winsys::WindowProc IsFocusOnEditorView();
// The key dispatch hides the pointer while typing through the front end's HidePointerOverWindow;
// this is the plain hide.
void HideMousePointer();
// F1 on a highlighted item of the main menu: the item's help command runs in the MDI frame's
// first child. An id with bit 15 set is answered unchanged and nothing runs; else 0. The
// controls install it as the pop-up menus' F1 hook.
uint32_t RunMenuItemHelp(uint32_t item_id);
// A click on a control that does not take the focus: brings the focus back into the object's
// form when it is elsewhere.
void ActivateFormOfObject(WindowRecord* object);

}  // namespace desktop
