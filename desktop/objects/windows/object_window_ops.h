// Small operations on the PM window of an existing object, for the property setters, the
// window-object built-ins and the control window procedures: its text, its rectangle, the value
// it shows, the place of its icon, button clicks and the activation of an editor window.
// (Showing and enabling are in object_window_state.h.)
//
// Rectangles are x, y, width, height. An object's own position properties (40 x, 41 y, 39 width,
// 36 height) are in the scale mode of its container (object_coordinates.h); windows are moved in
// pixels of their parent, counted from its top. Editor windows and editor controls hosted by an
// extension library have no window of this program's making: their geometry goes through the
// host's callbacks.
//
// What other layers draw or compute is reached through hooks they install (ObjectDrawHooks):
// the repaint of an object, the design-mode selection outline and the automatic size. Without
// them an object's window is invalidated whole, no outline is drawn and sizes stay as given.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// The check state of a button window (mp1: 0, 1 or 2 for the third state).
inline constexpr uint32_t BM_SETCHECK = 0x0125;
// Notification codes of a button click (the high word of WM_CONTROL's mp1).
inline constexpr int32_t kButtonClicked = 1;
inline constexpr int32_t kButtonDoubleClicked = 2;
// Radio-button clicks raised from inside the events of other clicks nest at most this deep.
inline constexpr int32_t kMostNestedClicks = 20;

struct ObjectDrawHooks {
    // Repaints an object (a windowless one inside its parent); default: invalidate it.
    void (*repaint)(WindowRecord* object) = nullptr;
    // Invalidates the selection outline of a selected object in design mode.
    void (*invalidate_selection_frame)(WindowRecord* object) = nullptr;
    // Applies the object's automatic size to the width and height (its scale mode); may leave
    // them as they are.
    void (*auto_size)(WindowRecord* object, int32_t* width, int32_t* height) = nullptr;
};
// Installs the hooks (a null member keeps the default); returns the previous set.
ObjectDrawHooks SetObjectDrawHooks(const ObjectDrawHooks& hooks);

// How the operations raise an object's event: (window id, event code, refresh). By default
// through the installed interpreter's event call; tests install their own.
using ObjectEventSink = void (*)(int32_t window_id, int32_t event_code, bool refresh);
void RaiseObjectEvent(int32_t window_id, int32_t event_code, bool refresh);

// True when the object has a window of its own on screen's tree: a frame handle that is neither
// 0 nor the placeholder 1, naming a live window that has a parent.
bool HasRealWindow(const WindowRecord* object);
// The object repainted through the repaint hook (its window invalidated by default; an object
// without a window its area in its parent's client). Nothing while its redraw (165) is off.
void RepaintObject(WindowRecord* object);
// The design-mode selection outline invalidated (through the hook; nothing without one).
void InvalidateSelectionFrame(WindowRecord* object);

// Check boxes, command buttons, radio buttons and frames get the text with '&' mnemonics
// converted, their font applied first; images are repainted (their parent draws the text);
// editor controls are left alone; any other object's frame window gets the text.
void SetObjectWindowText(WindowRecord* object, std::string_view text);

// The rectangle: an editor window through the host (zeros without the callback); an
// API-hosted or host-owned window from its window in pixels (with mode 'N' its normal
// rectangle when it is minimised or maximised); every other object from its properties.
void GetObjectPosition(WindowRecord* object, int32_t rect[4], char mode);
// Moves and sizes the object; 1, or 0 when the window system refused. The properties are stored
// (the automatic size applied) even when the window cannot move. A minimised window is left
// where it is unless the mode is 'N', which changes only where it will be restored.
int32_t SetObjectRect(WindowRecord* object, const int32_t rect[4], char mode);

// Shows property 42's new value in the control (after the property changed from `old_value`).
// A radio button set on clicks itself (its group follows); scroll bars move and raise
// ON-CHANGE; pictures, images and gauges repaint; a spin inverts the arrow halves that changed.
void ShowObjectValue(WindowRecord* object, int32_t value, int32_t old_value);

// Where the window goes when minimised, from the top of its parent (-1, -1: not set). Hidden
// windows and editor windows answer 0, 0 and ignore a set.
void GetObjectIconPosition(WindowRecord* object, int32_t* x, int32_t* y);
void SetObjectIconPosition(WindowRecord* object, int32_t x, int32_t y);

// A button window told its parent about a click (WM_CONTROL). Check boxes cycle their value by
// their style, radio buttons check themselves and uncheck their siblings, command buttons raise
// LBUTTON-UP (code 1) or LBUTTON-DOUBLE-CLICK (code 2); outside design mode with refresh.
void HandleButtonClick(WindowRecord* object, int32_t code);

// An editor window's frame was activated (or deactivated): its view is marked for refresh and,
// unless windows are being destroyed, it becomes current and the host's active child.
// The MDI child's focus handlers do this for the editor (ActivateWindowView, UpdateFocusState); the
// same step by frame.
void ActivateEditorWindow(winsys::Hwnd frame, bool activated);

}  // namespace desktop
