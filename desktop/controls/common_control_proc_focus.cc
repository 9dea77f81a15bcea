// Focus gain and loss, mouse activation and bringing the focus back into a form.
#include <cstdint>
#include <initializer_list>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/forms/default_button.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "engine/display/screen/text_cursor.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Answers the focus and mouse-activation messages of a control's window for the common control
// procedure. FocusGained and FocusLost run the object's focus hook and events, mark its view for
// refresh and leave it to FocusAnswer whether `next` still sees the message. MouseActivation moves
// the focus itself or goes through ActivateFormOfObject, which hands the focus back to a form that
// has lost it. The link between them is click_activated_frame in the shared ControlProcState:
// TakeFocusForClick sets it around SetFocus, and both focus handlers skip the object's events for
// that frame. Events may destroy the object, so the handlers find it again by its id.
constexpr int32_t kEditorStyle = 3;
constexpr uint32_t kNoInitialRepaint = 0x1;

// Activation answers.
constexpr winsys::MResult kActivate = 1;
constexpr winsys::MResult kNoActivate = 3;

using FocusHook = void (*)(int32_t window_id);

// True without an interpreter, or when its frame depth has not risen above base_depth. With a
// base_depth of 2, a depth of 2 gives true and a depth of 3 gives false. The focus handlers
// repaint the object only when this holds; otherwise they just leave the refresh mark on the view.
bool NoMacroAtCurrentLevel() {
    Interpreter* in = ControlInterpreter();
    return in == nullptr || in->frames.depth <= in->base_depth;
}

bool HasEditorView(const WindowRecord* object) {
    return object->current_view != nullptr && Property(object, kPropListStyle) == kEditorStyle;
}

// The hook is stored as an untyped pointer and must have the FocusHook signature, since it is cast
// and called with nothing but the object's id. Objects without an editor view are skipped even if
// a hook is set.
void CallFocusHook(WindowRecord* object, int hook) {
    if (!HasEditorView(object) || object->callback_hooks[hook] == nullptr) return;
    reinterpret_cast<FocusHook>(object->callback_hooks[hook])(object->id);
}

bool ParentIsMdiFrame(const WindowRecord* object) {
    return object->parent != nullptr && IsMdiFrameObject(object->parent);
}

bool OneOf(int32_t type, std::initializer_list<int32_t> types) {
    for (int32_t t : types)
        if (t == type) return true;
    return false;
}

// What the focus messages answer in design mode: the window system's control must not show
// the focus on these types.
bool DesignSwallowsFocus(int32_t type, bool gained) {
    if (OneOf(type, {4, 5, 6, 7, 9, 10, 11, 20, 21, 24})) return true;
    // A tab page is held back on gain only; its loss message still goes on to `next`.
    return gained && type == kTypeTabPage;
}

// Answers 0 without calling `next` when the focus must not show: for the listed types in design
// mode, and for frames alone at run time. Everything else gets the answer of `next`.
winsys::MResult FocusAnswer(winsys::WindowProc next, winsys::Hwnd hwnd, uint32_t msg,
                            winsys::MParam mp1, winsys::MParam mp2, const WindowRecord* object,
                            bool gained) {
    const bool swallow = object->design_mode ? DesignSwallowsFocus(object->object_type, gained)
                                             : object->object_type == kTypeFrame;
    return swallow ? 0 : PassOn(next, hwnd, msg, mp1, mp2);
}

// Takes the focus for a click; for a control the form's frame is marked as click-activated
// around the change, so that the form raises no focus events of its own.
void TakeFocusForClick(winsys::Hwnd hwnd, WindowRecord* object) {
    if (winsys::QueryFocus() == hwnd) return;
    ControlProcState& s = ControlProcGlobals();
    // The previous mark is put back afterwards instead of 0, so a click handled inside another
    // focus change does not wipe out the outer one's mark.
    const winsys::Hwnd saved = s.click_activated_frame;
    if (object->object_type != kTypeForm) {
        WindowRecord* form = FindObjectForm(object);
        s.click_activated_frame = form != nullptr ? winsys::Hwnd(form->frame_handle) : 0;
    }
    winsys::SetFocus(hwnd);
    s.click_activated_frame = saved;
}

// Types that never take the focus from a click: frames, scroll bars, pictures, gauges, spins.
bool IsPassiveControl(int32_t type) {
    return OneOf(type, {kTypeFrame, kTypeHScroll, kTypeVScroll, kTypePicture, kTypeGauge,
                        kTypeSpin});
}

}  // namespace

winsys::MResult FocusGained(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                            winsys::MParam mp1, winsys::MParam mp2) {
    ControlProcState& s = ControlProcGlobals();
    const uint32_t msg = WM_FOCUS_GAINED;
    // Copied before any hook or event runs, so the later tests still judge by what started this
    // change even if the shared value moves on.
    const int32_t source = FocusEvents().source;
    if (object->object_type == kTypeEditorControl && object->api_host != nullptr &&
        !(object->window_flags & kNoInitialRepaint) && source != kFocusByDestruction) {
        RaiseHostWindowGroup(object);
    }
    CallFocusHook(object, kHookGotFocus);
    // The hook above has run by now, even with events off; the default button, the view
    // activation, the object's events and the refresh are all skipped.
    if (FocusEventsOff()) return PassOn(next, hwnd, msg, mp1, mp2);
    if (!ParentIsMdiFrame(object)) {
        if (!object->design_mode) UpdateDefaultButton(object);
        if (source == kFocusByUser) ActivateWindowView(object);
    }
    // A click on a control makes its form's frame take the focus on the way: that raises
    // nothing of the form's own.
    if (hwnd != s.click_activated_frame) {
        // The id is taken first because the event can destroy the object, after which the old
        // pointer must not be read. A false answer ends the work here, with the message passed on
        // and no further look at the object.
        const int32_t id = object->id;
        if (!ObjectGotFocus(object)) return PassOn(next, hwnd, msg, mp1, mp2);
        object = ObjectIfAlive(id);
    }
    if (!ParentIsMdiFrame(object)) {
        if (ControlProcServices& hooks = ControlProcHooks(); hooks.remember_form_focus) {
            hooks.remember_form_focus(object);
        }
    }
    if (object->current_view != nullptr && object->object_type != kTypeForm) {
        MarkViewRefresh(object->current_view, 0x1040);
        if (NoMacroAtCurrentLevel()) InvalidateWindowObject(object);
    }
    return FocusAnswer(next, hwnd, msg, mp1, mp2, object, true);
}

winsys::MResult FocusLost(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                          winsys::MParam mp1, winsys::MParam mp2) {
    ControlProcState& s = ControlProcGlobals();
    const uint32_t msg = WM_FOCUS_LOST;
    CallFocusHook(object, kHookLostFocus);
    if (FocusEventsOff()) return PassOn(next, hwnd, msg, mp1, mp2);
    // Only a running object with a view has anything to close: its text cursor goes first, then
    // the view is marked and the pending command step finished. All this happens before the
    // lost-focus event, so the event's code finds the step completed.
    if (!object->design_mode && object->current_view != nullptr) {
        if (object->edit_screen != nullptr) DestroyTextCursor(object->edit_screen);
        MarkViewRefresh(object->current_view, 0x1000);
        if (NoMacroAtCurrentLevel()) InvalidateWindowObject(object);
        FinishCommandStep(object);
    }
    if (hwnd != s.click_activated_frame) {
        const int32_t id = object->id;
        if (!ObjectLostFocus(object)) return PassOn(next, hwnd, msg, mp1, mp2);
        object = ObjectIfAlive(id);
    }
    return FocusAnswer(next, hwnd, msg, mp1, mp2, object, false);
}

// The low word of mp2 chooses the path: 0 and 1 are dealt with here, and other values go to
// `next`. Passive controls answer kActivate and at run time do not take the focus for themselves.
// Other objects answer kActivate only in design mode; at run time they answer kNoActivate, the
// focus having been settled here.
winsys::MResult MouseActivation(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                                winsys::MParam mp1, winsys::MParam mp2) {
    const uint16_t hit = winsys::LowWord(mp2);
    if (IsPassiveControl(object->object_type)) {
        if (hit == 0) return kActivate;
        if (hit != 1) return PassOn(next, hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
        if (object->design_mode) {
            TakeFocusForClick(hwnd, object);
        } else {
            ActivateFormOfObject(object);
        }
        return kActivate;
    }
    if (hit == 0) {
        // Sets the focus directly, without the click mark, so the form's frame raises its own
        // focus events on this path.
        if (winsys::QueryFocus() != hwnd) winsys::SetFocus(hwnd);
        return kNoActivate;
    }
    if (hit != 1) return PassOn(next, hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
    if (object->design_mode) {
        TakeFocusForClick(hwnd, object);
        return kActivate;
    }
    if (winsys::QueryFocus() == hwnd) return kNoActivate;
    if (object->object_type != kTypeForm) {
        TakeFocusForClick(hwnd, object);
    } else if (object->embedded_slot == 0) {
        ActivateFormOfObject(object);
    }
    return kNoActivate;
}

// Brings the focus back to the form's remembered place, unless it is already somewhere inside the
// form. Does nothing for a null object, in design mode, or when no form is found.
void ActivateFormOfObject(WindowRecord* object) {
    if (object == nullptr || object->design_mode) return;
    // A control that is a tab stop does not send the focus back to its form; only forms and
    // controls without a tab stop go on.
    if (object->object_type != kTypeForm && Property(object, kPropTabStop) != 0) return;
    WindowRecord* form = FindObjectForm(object);
    if (form == nullptr) return;
    const winsys::Hwnd client = form->client_handle;
    // Climbs from the focus window through its parents. If the focus is on a field within a frame
    // on this form, the walk goes field, frame, client and returns, leaving the focus with the
    // field. Reaching the desktop or 0 means the focus lies outside the form.
    for (winsys::Hwnd w = winsys::QueryFocus(); w != 0 && w != winsys::kDesktop;
         w = winsys::GetParent(w)) {
        if (w == client) return;
    }
    if (OneOf(form->object_type, {2, 7, 10, 11, 14, 16, 17})) {
        if (ControlProcServices& hooks = ControlProcHooks(); hooks.restore_form_focus) {
            hooks.restore_form_focus(form);
        }
    }
}

}  // namespace desktop
