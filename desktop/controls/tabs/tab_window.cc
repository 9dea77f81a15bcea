/*
 * Runs the windows of a tab control and its pages through one window procedure, which tells them
 * apart by object type. Button presses go through ClickOnStrip to ActOnTabAt, which switches tabs,
 * scrolls the strip or tracks an arrow, and what is not finished here goes on to the common
 * control procedure. Control and pages share one state, so a focus message to either changes the
 * same focus mark. Events, painting and the arrow's message loop can end a control's life, so its
 * id is saved beforehand and looked up again before the record or its state is used.
 */
#include "desktop/controls/tabs/tab_window.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/tabs/tab_control.h"
#include "desktop/controls/tabs/tab_paint.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/input_dispatch.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/windows/control_fonts.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int kShiftKey = 9;
constexpr winsys::MResult kActivateChild = 3;
constexpr winsys::MResult kActivateClick = 1;

winsys::MResult Base(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    return CommonControlWindowProc(&DefaultWindowProc, hwnd, msg, mp1, mp2);
}

// Message points count y from the bottom and tab rectangles from the top, so callers use this
// height to turn one into the other; it is 0 when the rectangle cannot be read.
int32_t WindowHeight(winsys::Hwnd hwnd) {
    winsys::Rect r;
    return winsys::QueryWindowRect(hwnd, &r) ? r.Height() : 0;
}

// The message's point (bottom-up, in `from`) mapped into `to`.
winsys::MParam MapPoint(winsys::Hwnd from, winsys::Hwnd to, winsys::MParam mp1) {
    winsys::Point p{winsys::LowShort(mp1), winsys::HighShort(mp1)};
    winsys::MapWindowPoints(from, to, &p, 1);
    // A point outside the target window can be negative; the cast keeps its low 16 bits, so -5 is
    // packed as 65531.
    return winsys::MakeParam(uint16_t(p.x), uint16_t(p.y));
}

// Right and bottom are exclusive, so neighbouring tabs never both claim a point: with tabs at
// 0..80 and 80..150, x = 80 belongs to the second.
bool Contains(const TabRect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool FocusOnOrInside(winsys::Hwnd hwnd) {
    const winsys::Hwnd focus = winsys::QueryFocus();
    // Without the test for 0, a missing focus would match a control that has no window.
    return focus != 0 && (focus == hwnd || winsys::IsChild(focus, hwnd));
}

// Moves the focus into the tab's page only for a control outside design mode whose tab stop
// property is 0; with a nonzero property MouseActivation gives the focus to the control itself.
void FocusForClick(WindowRecord* control, int32_t index) {
    TabControlState* s = TabStateOf(control);
    if (control->design_mode || Property(control, kPropTabStop) != 0) return;
    if (s != nullptr && index >= 0 && index < s->count) FocusIntoPage(s->items[size_t(index)]->object);
}

// Dispatches paint messages until button 1 is released (or the queue ends); everything else
// is dropped.
void TrackArrow() {
    winsys::QueueMessage m;
    for (;;) {
        if (!GetMessageWithHook(&m, 0, 0, 0)) {
            // The quit message was taken out of the queue here, so it is posted again for the
            // outer message loop to end as well.
            winsys::PostMsg(0, winsys::WM_QUIT, m.mp1, m.mp2);
            return;
        }
        // Painting has to go on while the button is held, or the pressed arrow and the scrolled
        // strip would not appear until its release.
        if (m.msg == winsys::WM_PAINT) winsys::DispatchMsg(m);
        if (m.msg == winsys::WM_BUTTON1UP) return;
    }
}

// Scrolls at most one tab per press and returns after the button is released, even when the strip
// could not move. `s` belongs to the control, so it must not be touched after TrackArrow until the
// id has been found alive.
int32_t PressArrow(WindowRecord* control, TabControlState& s, char direction) {
    s.last_hit = direction == 'L' ? 1 : 2;
    const int32_t id = control->id;
    if (ScrollTabsByOne(s, direction)) {
        s.last_arrow = direction;
        s.arrow_pressed = true;
        RelayoutTabControl(control);
        InvalidateTabStrip(control);
        TrackArrow();
        if ((control = ObjectIfAlive(id)) == nullptr) return kTabClickArrow;
        s.arrow_pressed = false;
    } else {
        TrackArrow();
        if ((control = ObjectIfAlive(id)) == nullptr) return kTabClickArrow;
    }
    // Scrolling changes the visible range but not the active index, so this names the same tab as
    // before the press unless something changed it during tracking.
    ActivateTab(control, s.active);
    return kTabClickArrow;
}

// Only a single press on the control's own window acts on tabs. A double click or a press on a
// page keeps the result kTabClickNothing and, outside design mode, is passed to the parent form if
// that has a window.
winsys::MResult ClickOnStrip(winsys::Hwnd hwnd, WindowRecord* object, uint32_t msg,
                             winsys::MParam mp1, winsys::MParam mp2) {
    WindowRecord* control = TabControlObjectOf(object);
    TabControlState* s = TabStateOf(object);
    if (control == nullptr || s == nullptr) return Base(hwnd, msg, mp1, mp2);
    s->last_hit = 0;
    const bool on_control = object == control;
    // In design mode a press with Shift held skips the tabs, so it neither switches nor scrolls
    // them.
    if (object->design_mode && on_control && msg == winsys::WM_BUTTON1DOWN &&
        (GetKeyStateCompat(kShiftKey) & 0x80000000u)) {
        return Base(hwnd, msg, mp1, mp2);
    }
    if (s->count == 0) return Base(hwnd, msg, mp1, mp2);
    const int32_t id = control->id;
    int32_t result = kTabClickNothing;
    if (msg == winsys::WM_BUTTON1DOWN && on_control) {
        const int32_t x = winsys::LowShort(mp1);
        // In a window 200 high, a message y of 0 (the bottom line) becomes 199 and 199 becomes 0.
        const int32_t y = WindowHeight(hwnd) - 1 - winsys::HighShort(mp1);
        result = ActOnTabAt(control, x, y);
        // A tab event may have destroyed the control, and then neither the record nor its window
        // may be used below.
        if ((control = ObjectIfAlive(id)) == nullptr) return 0;
    }
    if (object->design_mode) {
        if (!on_control) {
            // In design mode a press on a page counts as one on the control, so the point is
            // converted to the control's window.
            const winsys::Hwnd target = control->client_handle;
            return Base(target, msg, MapPoint(hwnd, target, mp1), mp2);
        }
        return Base(hwnd, msg, mp1, mp2);
    }
    if (result == kTabClickNothing && control->parent != nullptr &&
        control->parent->client_handle != 0) {
        const winsys::Hwnd form = control->parent->client_handle;
        return Base(form, msg, MapPoint(hwnd, form, mp1), mp2);
    }
    return Base(hwnd, msg, mp1, mp2);
}

// The order decides: a child under the pointer comes first, then a nonzero answer from the
// object's property, and only when neither applies is the focus set here.
winsys::MResult MouseActivation(winsys::Hwnd hwnd, WindowRecord* object, winsys::MParam mp1,
                                winsys::MParam mp2) {
    const winsys::Point p = winsys::QueryPointerPos();
    winsys::Point local = p;
    // The pointer position is relative to the screen and must be mapped into this window before
    // the search for a child.
    winsys::MapWindowPoints(winsys::kDesktop, hwnd, &local, 1);
    const ControlProcServices& hooks = ControlProcHooks();
    if (MacroCaptureObjectId() == 0 && hooks.find_child_at_point != nullptr &&
        hooks.find_child_at_point(object, local.x, WindowHeight(hwnd) - 1 - local.y) != nullptr) {
        return kActivateChild;
    }
    if (const int32_t answer = Property(object, kPropMouseActivation); answer != 0) return answer;
    WindowRecord* control = TabControlObjectOf(object);
    if (object->design_mode) {
        winsys::SetFocus(hwnd);
    } else if (control != nullptr && Property(control, kPropTabStop) != 0 &&
               control->client_handle != 0) {
        winsys::SetFocus(control->client_handle);
    }
    (void)mp1;
    (void)mp2;
    return kActivateClick;
}

void SelectObjectFont(winsys::Hwnd hwnd, const WindowRecord* object) {
    const winsys::FontAttrs* attrs = GetObjectFont(object);
    if (attrs == nullptr) return;
    PaintContext c;
    if (GetWindowPS(&c, hwnd) == 0) return;
    const winsys::FontAttrs copy = *attrs;
    SelectLogicalFont(&c, copy, 1);
    ReleasePS(&c);
}

// The record arrives through g_window_creation, since the window has no object yet. The object id
// is cleared first, so a window created without a record stays unattached and is left to the
// common procedure.
winsys::MResult Create(winsys::Hwnd hwnd, winsys::MParam mp1, winsys::MParam mp2) {
    auto* object =
        const_cast<WindowRecord*>(static_cast<const WindowRecord*>(g_window_creation.data));
    SetWindowObjectId(hwnd, nullptr);
    if (object == nullptr) return Base(hwnd, winsys::WM_CREATE, mp1, mp2);
    SetWindowObjectId(hwnd, object);
    object->frame_handle = uint32_t(FrameOfClient(hwnd));
    object->client_handle = uint32_t(hwnd);
    SelectObjectFont(hwnd, object);
    CreateTabControlState(object);
    return 0;
}

bool OnVisibleChild(winsys::Hwnd hwnd, WindowRecord* object, winsys::MParam mp1) {
    const ControlProcServices& hooks = ControlProcHooks();
    if (MacroCaptureObjectId() != 0 || hooks.find_child_at_point == nullptr) return false;
    const int32_t x = winsys::LowShort(mp1);
    const int32_t y = WindowHeight(hwnd) - 1 - winsys::HighShort(mp1);
    return hooks.find_child_at_point(object, x, y) != nullptr;
}

}  // namespace

// Raises one event before the change and one after it, with the focus moved ahead of both. The
// first can run code that destroys the control or removes tabs, so record, state and index are
// checked again; the second comes last because nothing may rely on the control afterwards.
void SwitchToTab(WindowRecord* control, int32_t index) {
    TabControlState* s = TabStateOf(control);
    if (s == nullptr || index < 0 || index >= s->count) return;
    const int32_t id = control->id;
    FocusForClick(control, index);
    const int32_t old = s->active;
    RaiseTabChangeEvents(control, false, old);
    if ((control = ObjectIfAlive(id)) == nullptr || (s = TabStateOf(control)) == nullptr) return;
    if (index >= s->count) return;  // the event removed tabs
    // The old index is checked again too, since the event may have shortened the list.
    if (old >= 0 && old < s->count) s->items[size_t(old)]->was_active = false;
    ActivateTab(control, index);
    RaiseTabChangeEvents(control, true, index);
}

int32_t ActOnTabAt(WindowRecord* control, int32_t x, int32_t y) {
    TabRecord* control_tab = TabRecordOf(control);
    if (control_tab == nullptr || !control_tab->is_control) return kTabClickNothing;
    TabControlState& s = *control_tab->state;
    // In a scrolling strip visible_count serves as an end index: the loop covers the tabs before
    // it, and the partly visible tab at that index is tested separately below.
    const int32_t painted = s.scrolling ? s.visible_count : s.count;
    for (int32_t i = 0; i < painted && i < s.count; ++i) {
        const TabRecord& t = *s.items[size_t(i)];
        if (!Contains(t.rect, x, y) || !(t.enabled || control->design_mode)) continue;
        // Tabs are stored from 10 upwards to stay apart from 0 for no hit and 1 and 2 for the
        // arrows; tab 3 gives 13.
        s.last_hit = i + 10;
        bool scrolled = false;
        // Clicking the first visible tab also uncovers the one before it: with first_visible at 3,
        // the strip scrolls to start at 2.
        if (i == s.first_visible && i > 0) {
            scrolled = ScrollTabsByOne(s, 'L');
            RelayoutTabControl(control);
        }
        if (i != s.active) {
            SwitchToTab(control, i);
            // SwitchToTab may have destroyed the control, so `s` and `t` must not be read after
            // it.
            return kTabClickActivated;
        }
        if ((scrolled || control->design_mode) && control->client_handle != 0) {
            InvalidateWindowRect(control->client_handle, nullptr);
        }
        // A focus already on the control or inside it stays where it is, so clicking the active
        // tab again does not take it from a field on the page.
        if (FocusOnOrInside(control->client_handle)) return kTabClickActiveAgain;
        FocusForClick(control, i);
        return kTabClickActiveAgain;
    }
    if (!s.scrolling) return kTabClickNothing;
    if (s.clip_x > 0 && s.visible_count < s.count) {
        const TabRecord& cut = *s.items[size_t(s.visible_count)];
        // Only the part up to clip_x reacts: with the cut tab at 200..280 and clip_x at 240, a
        // click at 250 misses it.
        if (x >= cut.rect.left && x <= s.clip_x && y >= cut.rect.top && y < cut.rect.bottom) {
            // The index is kept before the relayout, which may give visible_count another value.
            const int32_t index = s.visible_count;
            s.last_hit = index + 10;
            ScrollTabsByOne(s, 'R');
            RelayoutTabControl(control);
            SwitchToTab(control, index);
            return kTabClickActivated;
        }
    }
    const TabRect& a = s.arrows;
    // The rectangle covers the first arrow only, so its width is extended by one button. With it
    // at 300..316, x = 315 scrolls left and x = 316 scrolls right.
    if (x >= a.left && x < a.right + kTabArrowSize && y >= a.top && y < a.bottom) {
        return PressArrow(control, s, x < a.right ? 'L' : 'R');
    }
    return kTabClickNothing;
}

winsys::MResult TabWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                              winsys::MParam mp2) {
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    // Must come before the test for a missing object, because a window being created has none
    // attached yet.
    if (msg == winsys::WM_CREATE) return Create(hwnd, mp1, mp2);
    if (object == nullptr) return Base(hwnd, msg, mp1, mp2);
    // Mouse messages over a child found by the hook bypass the tab handling, so a click meant for
    // that child cannot switch tabs.
    if (winsys::IsMouseMessage(msg) && OnVisibleChild(hwnd, object, mp1)) {
        return Base(hwnd, msg, mp1, mp2);
    }
    const bool is_page = object->object_type == kTypeTabPage;
    switch (msg) {
    case winsys::WM_DESTROY:
        DestroyTabControl(object);
        return 0;
    case winsys::WM_SIZE:
        if (is_page) {
            winsys::InvalidateRect(hwnd, nullptr, false);
            return 0;
        }
        break;
    case winsys::WM_PAINT: {
        const int32_t id = object->id;
        PaintTabWindow(hwnd, object);
        // Painting can outlive the object; the common procedure is then not called for this
        // window.
        if (ObjectIfAlive(id) == nullptr) return 0;
        break;
    }
    case winsys::WM_BUTTON1DOWN:
    case winsys::WM_BUTTON1DBLCLK:
        return ClickOnStrip(hwnd, object, msg, mp1, mp2);
    case winsys::WM_BUTTON1UP:
    case winsys::WM_BUTTON2DOWN:
    case winsys::WM_BUTTON2UP:
    case winsys::WM_BUTTON3DOWN:
    case winsys::WM_BUTTON3UP:
        if (is_page) {
            // A page hands these button messages to the control's window with the point converted,
            // so that they are handled as the control's own.
            if (WindowRecord* control = TabControlObjectOf(object);
                control != nullptr && control->client_handle != 0) {
                const winsys::Hwnd target = control->client_handle;
                return Base(target, msg, MapPoint(hwnd, target, mp1), mp2);
            }
        }
        break;
    case WM_FOCUS_LOST:
        if (TabControlState* s = TabStateOf(object)) {
            // The state is shared, so a page losing the focus clears the mark too, but only the
            // control's window asks for the strip to be repainted.
            s->focus_mark = false;
            if (s->count > 0 && !is_page) InvalidateTabStrip(object);
        }
        break;
    case WM_MOUSE_ACTIVATE:
        return MouseActivation(hwnd, object, mp1, mp2);
    case WM_FOCUS_GAINED:
        if (TabControlState* s = TabStateOf(object)) {
            s->focus_mark = true;
            if (s->count > 0) {
                WindowRecord* control = TabControlObjectOf(object);
                if (is_page && control != nullptr && control->client_handle != 0) {
                    // A page does not keep the focus itself but passes it to the control's window;
                    // the strip is repainted only in the control's own case below.
                    winsys::SetFocus(control->client_handle);
                } else if (!is_page && !object->design_mode) {
                    InvalidateTabStrip(object);
                }
            }
        }
        break;
    case WM_FONT_CHANGED:
        SelectObjectFont(hwnd, object);
        return 0;
    default:
        break;
    }
    return Base(hwnd, msg, mp1, mp2);
}

}  // namespace desktop
