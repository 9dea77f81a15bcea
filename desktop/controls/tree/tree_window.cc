/*
 * Routes the messages of a tree window to the handlers here, to the hover and paint code, or down
 * to ViewWindowProc. The handlers work on the TreeState kept on the window's object: WM_CREATE
 * attaches one, WM_DESTROY takes it off again, and the scroll, size and focus cases are skipped
 * when there is none or when it is the sample state. Scrolling moves the state's top node and then
 * brings the scroll bar and the picture into line with it. Events may run macros that destroy the
 * object, so its id is copied beforehand and checked before the object is used again.
 */
#include "desktop/controls/tree/tree_window.h"

#include <algorithm>
#include <cstdlib>

#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/native_control_proc.h"
#include "desktop/controls/tree/tree_hover.h"
#include "desktop/controls/tree/tree_operations.h"
#include "desktop/controls/tree/tree_paint.h"
#include "desktop/controls/tree/tree_state.h"
#include "desktop/controls/tree/tree_view.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/objects/windows/control_fonts.h"
#include "engine/editing/window_record.h"
#include "platform/os/clock.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kLButtonDown = 65886;
constexpr int32_t kShiftButtonDown = 65899;
constexpr int32_t kCtrlButtonDown = 65917;
constexpr int32_t kLButtonDoubleClick = 65889;
constexpr uint32_t kKeyDown = 0x80000000u;

// The last press that did not complete a double click (time 0: none). One pointer, so one
// record serves every tree window.
struct PressMemory {
    // Must stay 0 for "no press"; MillisecondsInMinute never answers 0, so a real press cannot be
    // mistaken for it.
    uint32_t time = 0;
    winsys::Point at;
};
PressMemory g_press;

uint32_t MillisecondsInMinute() {
    const WallTime now = WallClockNow();
    return uint32_t((now.seconds * 1000 + now.nanos / 1000000) % 60000) + 1;
}

// True when this press completes a double click with the remembered one.
bool CompletesDoubleClick(const winsys::Point& at) {
    const uint32_t now = MillisecondsInMinute();
    const bool had = g_press.time != 0;
    // The second press must also lie near the first: with a double-click width of 4 it may be at
    // most 2 pixels to either side, and the height is halved in the same way.
    const bool quick = had && now - g_press.time <= uint32_t(GetDoubleClickTime()) &&
                       std::abs(at.x - g_press.at.x) <= GetDoubleClickWidth() / 2 &&
                       std::abs(at.y - g_press.at.y) <= GetDoubleClickHeight() / 2;
    if (quick) {
        // Forgetting the pair makes a third quick press the start of a new pair. Of four quick
        // presses the second and the fourth complete a double click.
        g_press = {};
        return true;
    }
    g_press = {now, at};
    return false;
}

// Opens a presentation space into `c` with the object's font selected, or leaves the space's own
// font when the object has none. After an answer other than 0 the caller has to release it with
// ReleasePS.
winsys::Hps SelectObjectFont(PaintContext* c, winsys::Hwnd hwnd, const WindowRecord* object) {
    const winsys::Hps ps = GetWindowPS(c, hwnd);
    if (ps == 0) return 0;
    if (const winsys::FontAttrs* font = GetObjectFont(object)) SelectLogicalFont(c, *font, 1);
    return ps;
}

// Answers 0 when the window's rectangle cannot be had.
int32_t WindowHeight(winsys::Hwnd hwnd) {
    winsys::Rect r;
    return winsys::QueryWindowRect(hwnd, &r) ? r.Height() : 0;
}

// Brings the character widths and then the number of lines on a page up to date, so it runs after
// a change of font or of size. Without a presentation space it returns early and the earlier
// measures stay in force.
void MeasureFont(winsys::Hwnd hwnd, WindowRecord* object, TreeState* s) {
    PaintContext c;
    if (SelectObjectFont(&c, hwnd, object) == 0) return;
    FillTreeCharWidths(s, &c);
    ReleasePS(&c);
    RecomputeTreePageLines(s, object, WindowHeight(hwnd));
}

winsys::MResult Create(winsys::Hwnd hwnd, winsys::MParam mp1) {
    // The remembered press may belong to another tree window; clearing it keeps the first press in
    // the new window from completing a double click begun elsewhere.
    g_press = {};
    WindowRecord* object = AdoptCreatedObject(hwnd, mp1);
    if (object == nullptr) return 0;
    TreeState* s = TreeStateOf(object);
    // A state the object already carries is kept; a new one is made only when there is none.
    if (s == nullptr) {
        s = NewTreeState(TreeShowsRoot(object));
        SetTreeStateOf(object, s);
    }
    if (s == nullptr) return 0;
    MeasureTreeButtons(s, object);
    s->expanded_button.stale = s->collapsed_button.stale = 1;
    s->stale = 0;
    s->thumb_tracking = 0;
    ResetTreeScrollBar(object, 'H');
    ResetTreeScrollBar(object, 'V');
    MeasureFont(hwnd, object, s);
    return 0;
}

void Destroy(WindowRecord* object) {
    TreeState* s = TreeStateOf(object);
    if (s == nullptr) return;
    // Detached before it is freed, so the object never points at a freed state. The sample state
    // is only detached, because it does not belong to this one object.
    SetTreeStateOf(object, nullptr);
    if (!IsTreeSampleState(s)) FreeTreeState(s);
}

// Font and height settle the page lines first, since the later steps place the selection and the
// top node by them. ClampTreeTop comes after the selection has been scrolled into view, so the
// final top node still fills the page.
void Resize(winsys::Hwnd hwnd, WindowRecord* object, TreeState* s) {
    MeasureFont(hwnd, object, s);
    SetTreeVerticalRange(s, object);
    UpdateTreeExtent(s, object);
    SyncTreeScrollPos(s, object);
    ScrollTreeToSelection(s, object);
    ClampTreeTop(s, object);
    InvalidateTreeWindow(object);
}

// Moves the top node by n shown lines (n > 0 down the tree) and repaints.
void MoveTop(WindowRecord* object, TreeState* s, int32_t n) {
    if (s->top == nullptr) return;
    // Down the tree the loop goes node by node and stops at the last shown line, so a count that
    // is too large ends there. With n = -9 the top goes back 9 shown lines.
    if (n < 0) {
        s->top = StepBackShownLines(s, object, s->top, -n);
    } else {
        for (int32_t i = 0; i < n; ++i) {
            TreeNode* next = FirstShownFrom(s, object, NextTreeNodeInOrder(s->top, false));
            if (next == nullptr) break;
            s->top = next;
        }
    }
    ClampTreeTop(s, object);
    SyncTreeScrollPos(s, object);
    InvalidateTreeWindow(object);
}

void VerticalScroll(winsys::Hwnd hwnd, WindowRecord* object, TreeState* s, winsys::MParam mp2) {
    const uint16_t command = winsys::HighWord(mp2);
    if (command >= 8) return;
    // Copied now because the event at the end is raised by id.
    const int32_t id = object->id;
    switch (command) {
    case 1:
        if (CanScrollTreeUp(s, object)) ScrollTreeLines(hwnd, s, object, 1);
        break;
    case 2:
        if (CanScrollTreeDown(s, object)) ScrollTreeLines(hwnd, s, object, -1);
        break;
    case 3:
        // A page moves one line less than it holds, so one line of the old page stays in sight:
        // with 10 page lines the top moves by 9.
        MoveTop(object, s, 1 - s->page_lines);
        break;
    case 4:
        MoveTop(object, s, s->page_lines - 1);
        break;
    case 5: {
        // Bit 0 stays set while the thumb is dragged and is cleared by command 7; the other bits
        // are left alone.
        s->thumb_tracking |= 1;
        const int32_t now = std::max(0, TreeLineNumber(s, s->top, object));
        const int32_t wanted = int16_t(winsys::LowWord(mp2));
        if (wanted != now) ScrollTreeLines(hwnd, s, object, now - wanted);
        break;
    }
    case 7:
        s->thumb_tracking &= uint8_t(~1);
        return;
    default:
        return;
    }
    // Reached by commands 1 to 5 even when the tree was already at its end and nothing moved; the
    // others return before it.
    RaiseTreeChange(id, kTreeReasonScroll, -1);
}

void HorizontalScroll(WindowRecord* object, TreeState* s, winsys::Hwnd hwnd, winsys::MParam mp2) {
    const uint16_t command = winsys::HighWord(mp2);
    winsys::Rect r;
    winsys::QueryWindowRect(hwnd, &r);
    // The furthest position is the part of the extent that does not fit. An extent of 500 in a
    // window 300 wide gives 200, and a page right from 50 wants 50 + 299 = 349, which the clamp
    // cuts to 200. A tree narrower than its window gets 0 and cannot move.
    const int32_t maximum = std::max(0, s->horizontal_extent - r.Width());
    const int32_t now = TreeScrollPos(object, 'H');
    const int32_t step = ComputeTreeMetrics(s, object).twips100_x;
    int32_t wanted = now;
    switch (command) {
    case 1: wanted = now - step; break;
    case 2: wanted = now + step; break;
    case 3: wanted = now - (r.Width() - 1); break;
    case 4: wanted = now + (r.Width() - 1); break;
    case 5: wanted = int16_t(winsys::LowWord(mp2)); break;
    default: return;
    }
    wanted = std::clamp(wanted, 0, maximum);
    ScrollTreeColumns(hwnd, s, object, wanted);
}

// A press on a node's button toggles it; a double click on a line raises the double-click
// event. Answers 1 when the press is handled (no LBUTTON-DOWN event then).
int32_t TreeMouseClick(WindowRecord* object, TreeState* s, int32_t x, int32_t y,
                       bool double_click, bool button2) {
    // The id outlives the object: both the toggle and the event below may destroy it.
    const int32_t id = object->id;
    if (TreeNode* hit = TreeNodeAtPoint(s, object, x, y, false);
        hit != nullptr && TakesTreeLine(s, object, hit)) {
        ToggleTreeNode(object, s, hit, false);
        return 0;
    }
    TreeNode* line = TreeNodeAtPoint(s, object, x, y, true);
    if (line == nullptr || !TakesTreeLine(s, object, line)) return 0;
    // A single press, or one of button 2, raises nothing here; Press raises its event after a 0.
    if (!double_click || button2) return TreeObjectAlive(id) ? 0 : 1;
    RaiseControlEvent(id, kLButtonDoubleClick, true);
    // The object is looked up afresh, as the macro may have destroyed it; only a living one has
    // its top node clamped.
    if (WindowRecord* alive = ObjectIfAlive(id)) ClampTreeTop(s, alive);
    return 1;
}

winsys::MResult Press(winsys::Hwnd hwnd, WindowRecord* object, uint32_t msg, winsys::MParam mp1,
                      winsys::MParam mp2) {
    if (object->design_mode) return ViewWindowProc(hwnd, msg, mp1, mp2);
    // Asked before the checks that follow, so a press in a full-row tree is remembered too. The
    // pointer position does not depend on a window, which lets one record serve them all.
    const bool double_click = CompletesDoubleClick(winsys::QueryPointerPos());
    TreeState* s = TreeStateOf(object);
    if (s == nullptr) return ViewWindowProc(hwnd, msg, mp1, mp2);
    if (TreeProperty(object, kPropFullRow) != 0) {
        winsys::SetCapture(hwnd);
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    }
    int32_t x = 0, y = 0;
    PointFromMouseMsg(hwnd, mp1, 0, &x, &y);
    const int32_t id = object->id;
    const bool button2 = msg == winsys::WM_BUTTON2DOWN;
    const int32_t handled = TreeMouseClick(object, s, x, y, double_click, button2);
    // No press event follows when the object is gone, when the click was handled, or when the
    // press completed a double click.
    if (!TreeObjectAlive(id) || handled != 0 || double_click) return 0;
    const int32_t b = button2 ? 1 : 0;
    // Key 10 is tested first, so with both keys held the Ctrl code wins. Button 2 adds 1 to the
    // code: 65886 becomes 65887 and 65917 becomes 65918.
    const int32_t code = (GetKeyStateCompat(10) & kKeyDown)   ? kCtrlButtonDown + b
                         : (GetKeyStateCompat(9) & kKeyDown) ? kShiftButtonDown + b
                                                             : kLButtonDown + b;
    RaiseControlEvent(id, code, true);
    (void)mp2;
    return 0;
}

void FocusChanged(winsys::Hwnd hwnd, WindowRecord* object, TreeState* s) {
    if (TreeProperty(object, kPropKeepHighlight) != 0) return;
    // A selected root that the tree does not show has no line to paint.
    if (s->selected != nullptr && !(s->selected == s->root && !TreeShowsRoot(object)))
        PaintTreeLine(hwnd, s, s->selected, nullptr, false, false);
    if (TreeProperty(object, kPropFullRow) == 0) {
        PaintTreeConnectors(s, hwnd, nullptr);
        PaintTreeButtons(hwnd, s, nullptr);
    }
}

}  // namespace

winsys::MResult TreeWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2) {
    // Handled before the lookup below, because Create is what ties the object and its state to the
    // window. The view level then gets the message whatever Create answered.
    if (msg == winsys::WM_CREATE) {
        Create(hwnd, mp1);
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    }
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    TreeState* s = TreeStateOf(object);
    switch (msg) {
    case winsys::WM_DESTROY:
        EndTreeHover();
        if (object != nullptr) Destroy(object);
        break;
    case winsys::WM_MOUSEMOVE:
        TreeHoverMouseMove(hwnd, object);
        return 0;
    case winsys::WM_TIMER:
        // Timers other than the hover timer go on to the view level.
        if (uint32_t(mp1) != kTreeHoverTimer) break;
        if (s != nullptr && !IsTreeSampleState(s)) TreeHoverTimer(hwnd, object, s, uint32_t(mp1));
        return 0;
    case winsys::WM_CHAR:
        EndTreeHover();
        break;
    case winsys::WM_SIZE:
        if (s != nullptr && !IsTreeSampleState(s)) Resize(hwnd, object, s);
        break;
    case winsys::WM_PAINT:
        if (object == nullptr || PaintingSuppressed()) break;
        PaintTreeWindow(hwnd);
        return 0;
    case winsys::WM_VSCROLL:
        if (s != nullptr && !IsTreeSampleState(s)) VerticalScroll(hwnd, object, s, mp2);
        return 0;
    case winsys::WM_HSCROLL:
        if (s != nullptr && !IsTreeSampleState(s)) HorizontalScroll(object, s, hwnd, mp2);
        return 0;
    case winsys::WM_BUTTON1DOWN:
    case winsys::WM_BUTTON2DOWN:
        if (object == nullptr) break;
        return Press(hwnd, object, msg, mp1, mp2);
    case winsys::WM_BUTTON1DBLCLK:
        if (object != nullptr && !object->design_mode && s != nullptr && !IsTreeSampleState(s) &&
            TreeProperty(object, kPropFullRow) == 0) {
            int32_t x = 0, y = 0;
            PointFromMouseMsg(hwnd, mp1, 0, &x, &y);
            const int32_t id = object->id;
            TreeMouseClick(object, s, x, y, true, false);
            // The double-click event may have destroyed the object; only when it still exists does
            // the message go on to the view level.
            if (!TreeObjectAlive(id)) return 0;
        }
        break;
    case WM_RELAYOUT_OBJECT:  // the font changed
        if (s != nullptr && !IsTreeSampleState(s)) Resize(hwnd, object, s);
        // Ends here, because ViewWindowProc would answer the same message with
        // LayoutEditorViewWindow; WM_SIZE above does go on.
        return 0;
    case WM_FOCUS_GAINED:
    case WM_FOCUS_LOST:
        if (s != nullptr && !IsTreeSampleState(s)) FocusChanged(hwnd, object, s);
        break;
    default:
        break;
    }
    return ViewWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace desktop
