/*
 * Keeps three things in step for an object: its stored properties, the window that shows them and
 * the events its macros see. A new value enters through ShowObjectValue and a user's click through
 * HandleButtonClick; they share the helpers that set the check state and the value, and both end
 * in RaiseObjectEvent where an event is due. Rectangles are stored in the container's scale mode
 * and turned into pixels only on the way to a window. The draw hooks, the event sink and the click
 * nesting count are globals shared by all objects.
 */
#include "desktop/objects/windows/object_window_ops.h"

#include <utility>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/deferred_commands.h"
#include "desktop/frontend/host_callbacks.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/interpreter_services.h"
#include "winsys/base/constants.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kLButtonDoubleClick = 65889;
constexpr int32_t kLButtonUp = 65895;
constexpr int32_t kOnChange = 65940;
// A frame handle of 1 stands for a window that is not made yet.
constexpr uint32_t kPlaceholderWindow = 1;

ObjectDrawHooks g_draw_hooks;
ObjectEventSink g_event_sink = nullptr;
// The clicks being handled: `nesting` is how many click events run inside one another (a
// ClickNesting counts each for its life), 0 when none does.
struct ClickEvents {
    int32_t nesting = 0;
};
ClickEvents g_clicks;

void RaiseThroughInterpreter(int32_t window_id, int32_t code, bool refresh) {
    // Without an installed interpreter the event is dropped silently.
    if (Interpreter* in = InstalledInterpreter()) {
        CallEventCommand(*in, window_id, code, refresh, 0, nullptr);
    }
}

bool IsEditorWindow(const WindowRecord* object) {
    // The null test matters: without it, an object with no parent would match a missing MDI frame
    // and pass for an editor window.
    const WindowRecord* frame = MdiFrameObject();
    return object->object_type == kTypeMdiEditor || (frame != nullptr && object->parent == frame);
}

// Windows whose geometry is read from the window rather than the properties.
bool TakesGeometryFromWindow(const WindowRecord* object) {
    return object->api_host != nullptr || (object->object_flags & kObjectFlagHostOwned) != 0;
}

bool IsMinimised(winsys::Hwnd frame) {
    return (winsys::GetWindowStyle(frame) & winsys::WS_MINIMIZED) != 0;
}

bool IsNormalState(winsys::Hwnd frame) {
    return (winsys::GetWindowStyle(frame) & (winsys::WS_MINIMIZED | winsys::WS_MAXIMIZED)) == 0;
}

// The repaint used when no hook is installed. It prefers the client window and falls back to the
// frame when the client is not set or no longer alive.
void DefaultRepaint(WindowRecord* object) {
    if (HasRealWindow(object)) {
        const winsys::Hwnd client =
            object->client_handle != 0 && winsys::IsWindow(object->client_handle)
                ? winsys::Hwnd(object->client_handle)
                : winsys::Hwnd(object->frame_handle);
        InvalidateWindowRect(client, nullptr);
        return;
    }
    // A windowless object lives in its parent's client: its area there is drawn again.
    WindowRecord* parent = object->parent;
    if (parent == nullptr || parent->client_handle == 0 || !winsys::IsWindow(parent->client_handle))
        return;
    TopDownRect area{};
    if (GetObjectRect(object, &area, true, parent)) {
        InvalidateWindowRect(winsys::Hwnd(parent->client_handle), &area);
    }
}

// The fields are unsigned words, so negative coordinates are stored by cast and come back negative
// through the opposite cast in RectFromProperties.
void StoreRect(WindowRecord* object, const int32_t rect[4]) {
    SetPropertyField(object->property_words, kPropLeft, uint32_t(rect[0]));
    SetPropertyField(object->property_words, kPropTop, uint32_t(rect[1]));
    SetPropertyField(object->property_words, kPropWidth, uint32_t(rect[2]));
    SetPropertyField(object->property_words, kPropHeight, uint32_t(rect[3]));
}

void RectFromProperties(const WindowRecord* object, int32_t rect[4]) {
    rect[0] = int32_t(GetPropertyField(object->property_words, kPropLeft));
    rect[1] = int32_t(GetPropertyField(object->property_words, kPropTop));
    rect[2] = int32_t(GetPropertyField(object->property_words, kPropWidth));
    rect[3] = int32_t(GetPropertyField(object->property_words, kPropHeight));
}

// Mode 'N' asks for the restore rectangle of a minimised or maximised window. If there is none,
// the current rectangle is used, and if that fails too the result is all zeros. Edges become a
// size here: left 10 and right 110 give x 10 and width 100.
void RectOfWindow(winsys::Hwnd frame, char mode, int32_t rect[4]) {
    TopDownRect r{};
    const bool restored = mode == 'N' && !IsNormalState(frame) && GetRestoreRect(frame, &r);
    if (!restored && !GetWindowRectInParent(frame, &r)) r = {};
    rect[0] = r.left;
    rect[1] = r.top;
    rect[2] = r.right - r.left;
    rect[3] = r.bottom - r.top;
}

// The check state a check box or radio button shows for a value.
int32_t CheckStateOf(const WindowRecord* object, int32_t value) {
    // A negative value, such as -1 for true, shows as checked. A value of 2 shows as 1 in a check
    // box of style 0, but stays 2 in the other styles.
    if (value < 0) return 1;
    if (object->object_type == kTypeCheckBox && value > 1 &&
        GetPropertyField(object->property_words, kPropStyle) == 0) {
        return 1;
    }
    return value;
}

// Changes only what the window shows; the value property is left to the caller. SetValue is the
// other half: it stores the value and marks the object modified without touching the window, so a
// click needs both.
void SetCheckState(WindowRecord* object, int32_t state) {
    if (object->design_mode) RepaintObject(object);
    if (HasRealWindow(object)) {
        winsys::SendMsg(winsys::Hwnd(object->frame_handle), BM_SETCHECK, winsys::MParam(state), 0);
    }
}

void SetValue(WindowRecord* object, int32_t value) {
    SetPropertyField(object->property_words, kPropValue, uint32_t(value));
    object->modified = 1;
}

// Inverts the upper or lower (or, for a spin laid out sideways, right or left) half.
void InvertSpinHalf(WindowRecord* object, bool first_arrow) {
    if (!HasRealWindow(object)) return;
    const winsys::Hwnd window = object->client_handle != 0 ? winsys::Hwnd(object->client_handle)
                                                       : winsys::Hwnd(object->frame_handle);
    TopDownRect r{};
    if (!GetWindowSizeRect(window, &r)) return;
    // Any style but 0 lays the spin out sideways. The half is found by moving one edge to the
    // middle: upright, with top 0 and bottom 30, the first arrow covers 0 to 15 and the second 15
    // to 30. Sideways, the first arrow is the right half.
    const bool sideways = GetPropertyField(object->property_words, kPropStyle) != 0;
    if (sideways) {
        const int32_t middle = (r.left + r.right) / 2;
        (first_arrow ? r.left : r.right) = middle;
    } else {
        const int32_t middle = (r.top + r.bottom) / 2;
        (first_arrow ? r.bottom : r.top) = middle;
    }
    PaintContext c;
    // Past this point the paint context has to be given back with ReleasePS.
    if (GetWindowPS(&c, window) == 0) return;
    InvertRectTopDown(&c, r);
    ReleasePS(&c);
}

// The value a check box takes at a click, by its style: 0 alternates 0 and 1; 1 runs 0, 2, 1;
// 2 runs 0, 1, 2.
int32_t NextCheckValue(int32_t style, int32_t value) {
    // Values outside a style's cycle fall back to 0: a 5 becomes 0 in each of the three styles,
    // and so does -1.
    switch (style) {
    case 1:
        return value == 0 ? 2 : value == 2 ? 1 : 0;
    case 2:
        return value >= 2 ? 0 : value + 1;
    default:
        return value == 0 ? 1 : 0;
    }
}

void ClickCheckBox(WindowRecord* object) {
    const int32_t style = int32_t(GetPropertyField(object->property_words, kPropStyle));
    const int32_t value = int32_t(GetPropertyField(object->property_words, kPropValue));
    const int32_t next = NextCheckValue(style, value);
    SetCheckState(object, next);
    SetValue(object, next);
}

void ClickRadioButton(WindowRecord* object) {
    // The walk stops on coming back to the object, so a ring of siblings is covered once, and a
    // null link ends it as well. Siblings of other types are passed over, and each radio button
    // found is marked modified even if it was already 0.
    for (WindowRecord* w = object->sibling_next; w != nullptr && w != object; w = w->sibling_next) {
        if (w->object_type != kTypeRadioButton) continue;
        SetCheckState(w, 0);
        SetValue(w, 0);
    }
    SetCheckState(object, 1);
    SetValue(object, 1);
}

// Restores the nesting count however the click leaves.
class ClickNesting {
  public:
    ClickNesting() { ++g_clicks.nesting; }
    ~ClickNesting() { --g_clicks.nesting; }
    ClickNesting(const ClickNesting&) = delete;
    ClickNesting& operator=(const ClickNesting&) = delete;
};

}  // namespace

// Replaces the whole set, so a null member also removes a hook installed earlier. The returned set
// lets the caller put the old hooks back.
ObjectDrawHooks SetObjectDrawHooks(const ObjectDrawHooks& hooks) {
    return std::exchange(g_draw_hooks, hooks);
}

ObjectEventSink SetObjectEventSink(ObjectEventSink sink) {
    return std::exchange(g_event_sink, sink);
}

// An installed sink takes the place of the interpreter call; the event does not go to both.
void RaiseObjectEvent(int32_t window_id, int32_t event_code, bool refresh) {
    if (g_event_sink != nullptr) {
        g_event_sink(window_id, event_code, refresh);
    } else {
        RaiseThroughInterpreter(window_id, event_code, refresh);
    }
}

bool HasRealWindow(const WindowRecord* object) {
    // The order of the tests counts: 0 and the placeholder are turned away before the window
    // system is asked, and IsWindow is called only once the window system is initialized.
    const uint32_t frame = object->frame_handle;
    return frame != 0 && frame != kPlaceholderWindow && winsys::IsInitialized() &&
           winsys::IsWindow(winsys::Hwnd(frame)) &&
           winsys::GetParent(winsys::Hwnd(frame)) != 0;
}

void RepaintObject(WindowRecord* object) {
    if (object->redraw_off) return;
    if (g_draw_hooks.repaint != nullptr) {
        g_draw_hooks.repaint(object);
    } else {
        DefaultRepaint(object);
    }
}

void InvalidateSelectionFrame(WindowRecord* object) {
    if (g_draw_hooks.invalidate_selection_frame != nullptr) {
        g_draw_hooks.invalidate_selection_frame(object);
    }
}

void SetObjectWindowText(WindowRecord* object, std::string_view text) {
    switch (object->object_type) {
    case kTypeImage:
        RepaintObject(object);
        return;
    case kTypeEditorControl:
        return;
    case kTypeCheckBox:
    case kTypeCommandButton:
    case kTypeRadioButton:
    case kTypeFrame:
        if (!HasRealWindow(object)) return;
        // The result is ignored on purpose of the text: it is set even when no font could be
        // given.
        ApplyObjectFont(object);
        winsys::SetWindowText(winsys::Hwnd(object->frame_handle),
                              ConvertMnemonics(text.data(), int32_t(text.size())));
        return;
    default:
        // Only a live frame is required here, not HasRealWindow, so a window without a parent gets
        // its text too.
        if (object->frame_handle != 0 && winsys::IsWindow(winsys::Hwnd(object->frame_handle))) {
            winsys::SetWindowText(winsys::Hwnd(object->frame_handle), text);
        }
        return;
    }
}

void GetObjectPosition(WindowRecord* object, int32_t rect[4], char mode) {
    // Cleared first, so a missing window or host callback leaves a rectangle of zeros.
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    // The MDI frame object stands for the program's main window, which the front end made and
    // the user moves: its place is read from that window (pixels from the screen's top left).
    if (object == MdiFrameObject()) {
        const winsys::Hwnd frame = MainFrameWindow();
        if (frame != 0 && winsys::IsWindow(frame)) RectOfWindow(frame, mode, rect);
        return;
    }
    if (IsEditorWindow(object)) {
        if (auto get = CurrentHostCallbacks().GetMdiChildRect) {
            get(object->id, &rect[0], &rect[1], &rect[2], &rect[3]);
        }
        return;
    }
    if (TakesGeometryFromWindow(object)) {
        if (object->frame_handle != 0 && winsys::IsWindow(winsys::Hwnd(object->frame_handle))) {
            RectOfWindow(winsys::Hwnd(object->frame_handle), mode, rect);
        }
        return;
    }
    // These numbers are in the container's scale mode, whereas the window branches above give
    // pixels.
    RectFromProperties(object, rect);
}

int32_t SetObjectRect(WindowRecord* object, const int32_t rect[4], char mode) {
    const bool real = HasRealWindow(object);
    const winsys::Hwnd frame = real ? winsys::Hwnd(object->frame_handle) : 0;
    // This returns before anything is stored, so the properties keep the old rectangle although
    // the answer is 1.
    if (real && IsMinimised(frame) && mode != 'N') return 1;
    if (object->design_mode) InvalidateSelectionFrame(object);
    // An editor window may have no real window here and still not be windowless: the host moves it
    // further down.
    const bool windowless = !real && !IsEditorWindow(object);
    if (windowless) RepaintObject(object);  // the area it leaves
    int32_t r[4] = {rect[0], rect[1], rect[2], rect[3]};
    StoreRect(object, r);
    // The hook can change the width and height but not the position. The rectangle is stored a
    // second time so that the properties hold the size the hook settled on.
    if (g_draw_hooks.auto_size != nullptr) {
        g_draw_hooks.auto_size(object, &r[2], &r[3]);
        StoreRect(object, r);
    }
    if (windowless) {
        RepaintObject(object);  // the area it takes
        return 1;
    }
    // Only the local copy is converted, after the last StoreRect, so the properties stay in the
    // container's units.
    const int32_t scale = GetObjectScaleMode(object, 'S');
    TwipsToPixels(scale, &r[0], &r[1]);
    TwipsToPixels(scale, &r[2], &r[3]);
    if (IsEditorWindow(object)) {
        auto set = CurrentHostCallbacks().SetMdiChildRect;
        // A missing callback and a negative answer from the host both count as refusal and give 0.
        return set != nullptr && set(object->id, r[0], r[1], r[2], r[3], mode) >= 0 ? 1 : 0;
    }
    // A maximised window is moved directly in any mode but 'N'; with 'N' only its restore
    // rectangle changes. The frame is known to be real here, since windowless objects and editor
    // windows have already returned.
    if (IsNormalState(frame) || mode != 'N') {
        return SetWindowRectInParent(frame, r[0], r[1], r[2], r[3], 1) ? 1 : 0;
    }
    SetRestoreRect(frame, r[0], r[1], r[2], r[3]);
    if (object->client_handle != 0)
        InvalidateWindowRect(winsys::Hwnd(object->client_handle), nullptr);
    return 1;
}

void ShowObjectValue(WindowRecord* object, int32_t value, int32_t old_value) {
    switch (object->object_type) {
    case kTypeCheckBox:
    case kTypeRadioButton: {
        const int32_t state = CheckStateOf(object, value);
        // A radio button being set goes through the whole click: its siblings are unchecked, its
        // value becomes 1 and, outside design mode, the event is raised. Clearing one, or changing
        // a check box, only alters the check state.
        if (object->object_type == kTypeRadioButton && state != 0) {
            HandleButtonClick(object, kButtonClicked);
        } else {
            SetCheckState(object, state);
        }
        return;
    }
    case kTypeHScroll:
    case kTypeVScroll:
        if (HasRealWindow(object)) {
            winsys::SendMsg(winsys::Hwnd(object->frame_handle), winsys::SBM_SETPOS,
                            winsys::MParam(value), 0);
        }
        // Raised even when the scroll bar has no window.
        RaiseObjectEvent(object->id, kOnChange, true);
        return;
    case kTypePicture:
        RepaintObject(object);
        // Paints at once instead of waiting for the message loop.
        if (HasRealWindow(object)) winsys::UpdateWindow(winsys::Hwnd(object->frame_handle));
        return;
    case kTypeImage:
    case kTypeGauge:
        RepaintObject(object);
        return;
    case kTypeSpin: {
        // Bits 0 and 1 of the value stand for the two arrows. Inverting twice restores the
        // picture, so only bits that differ may be drawn: from 0 to 1 inverts the first half, from
        // 1 to 2 inverts both, and an unchanged value draws nothing.
        const int32_t changed = (value ^ old_value) & 3;
        if (changed & 1) InvertSpinHalf(object, true);
        if (changed & 2) InvertSpinHalf(object, false);
        return;
    }
    default:
        return;
    }
}

void GetObjectIconPosition(WindowRecord* object, int32_t* x, int32_t* y) {
    *x = *y = 0;
    if (IsWindowHidden(object) || IsEditorWindow(object)) return;
    // An object without a live frame also answers 0, 0.
    if (object->frame_handle == 0 || !winsys::IsWindow(winsys::Hwnd(object->frame_handle))) return;
    GetMinimizedPosition(winsys::Hwnd(object->frame_handle), x, y);
}

void SetObjectIconPosition(WindowRecord* object, int32_t x, int32_t y) {
    if (IsWindowHidden(object) || IsEditorWindow(object)) return;
    if (object->frame_handle == 0 || !winsys::IsWindow(winsys::Hwnd(object->frame_handle))) return;
    SetMinimizedPosition(winsys::Hwnd(object->frame_handle), x, y);
}

void HandleButtonClick(WindowRecord* object, int32_t code) {
    if (object->design_mode) RepaintObject(object);
    // Events are raised by id, and the object is not touched again once one has been raised.
    const int32_t id = object->id;
    switch (object->object_type) {
    case kTypeCheckBox:
        // The value changes in design mode too; only the event is held back.
        ClickCheckBox(object);
        if (!object->design_mode) RaiseObjectEvent(id, kLButtonUp, true);
        return;
    case kTypeCommandButton:
        if (code == kButtonClicked) RaiseObjectEvent(id, kLButtonUp, true);
        if (code == kButtonDoubleClicked) RaiseObjectEvent(id, kLButtonDoubleClick, true);
        return;
    case kTypeRadioButton:
        ClickRadioButton(object);
        if (object->design_mode) return;
        // An event's macro may set another radio button, which clicks again through
        // ShowObjectValue. Twenty such events may run inside one another; the next click reports
        // an error in place of its event. Its check state and value have been set by then and
        // stay.
        if (g_clicks.nesting >= kMostNestedClicks) {
            // Reported; the macro that set a value goes on.
            if (Interpreter* in = InstalledInterpreter()) in->ReportMacroError(kErrRecursionTooDeep);
            return;
        }
        {
            // The braces limit the count to the life of this one event.
            ClickNesting nesting;
            RaiseObjectEvent(id, kLButtonUp, true);
        }
        return;
    default:
        return;
    }
}

void ActivateEditorWindow(winsys::Hwnd frame, bool activated) {
    WindowRecord* window = WindowObjectFromHwnd(frame);
    if (window == nullptr || !IsEditorWindow(window)) return;
    // Marked even while windows are being destroyed; the test below holds back only the change of
    // current window.
    if (window->current_view != nullptr) MarkViewRefresh(window->current_view, kRefreshActivated);
    RaiseHostWindowGroup(window);
    if (DestroyingWindows()) return;
    MakeWindowCurrent(window);
    if (window->host_mdi_frame != nullptr) window->host_mdi_frame->active_child = window;
    Interpreter* in = InstalledInterpreter();
    // `activated` matters only for this repaint; the steps above run on deactivation as well. The
    // repaint is skipped while a macro runs, and a missing interpreter counts as no macro running.
    if (activated && (in == nullptr || !MacroRunning(*in)) && window->client_handle != 0) {
        InvalidateWindowRect(winsys::Hwnd(window->client_handle), nullptr);
    }
}

}  // namespace desktop
