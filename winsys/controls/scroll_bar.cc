/*
 * Draws a scroll bar and turns presses and drags on it into messages to its owner. ScrollBarProc
 * is the entry: the setting messages store range, position and thumb size in a ScrollState and
 * invalidate the bar, and Paint derives the picture from that state. Pointer input runs through
 * Press, Drag and Release, which share the capture and the pressed and dragging fields. Sizes and
 * hits are computed as offsets along one axis, so the same arithmetic serves both directions;
 * AlongAxis and Stretch convert from and to window coordinates, whose y grows upwards.
 */
#include "winsys/controls/scroll_bar.h"

#include <algorithm>

#include "winsys/controls/control_paint.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace winsys {

namespace {

constexpr uint32_t kStateWord = 0;
constexpr int32_t kMinSlider = 8;

// One per bar, allocated at WM_CREATE and deleted at WM_DESTROY, which also clears the window word
// so that StateOf then answers null.
struct ScrollState {
    int16_t first = 0, last = 0, pos = 0;
    uint16_t visible = 0, total = 0;
    // While the slider is dragged: where it was taken and the position shown.
    bool dragging = false;
    int32_t grabOffset = 0;
    int16_t trackPos = 0;
    uint16_t pressed = 0;  // the SB_ code of the arrow or page area held down
};

ScrollState* StateOf(Hwnd bar) {
    return reinterpret_cast<ScrollState*>(GetWindowPtr(bar, kStateWord));
}

bool Vertical(Hwnd bar) {
    return GetWindowStyle(bar) & SBS_VERT;
}

// The bar along its own axis: `length` pixels, arrows `arrow` long at each end.
struct Axis {
    int32_t length = 0;
    int32_t arrow = 0;
    int32_t trackStart() const { return arrow; }
    int32_t trackLength() const { return std::max(0, length - 2 * arrow); }
};

Axis AxisOf(Hwnd bar) {
    Rect r;
    QueryWindowRect(bar, &r);
    Axis a;
    a.length = Vertical(bar) ? r.Height() : r.Width();
    int32_t thick = Vertical(bar) ? r.Width() : r.Height();
    // Arrows are square until the bar is too short for two of them: 20 long and 16 thick gives two
    // arrows of 10 and no track.
    a.arrow = std::min(thick, a.length / 2);
    return a;
}

int32_t SliderLength(const ScrollState& st, const Axis& a) {
    int32_t track = a.trackLength();
    // With a track of 168 and 10 of 40 visible the slider is 42 long; without a usable thumb size
    // it is as long as an arrow. The minimum shrinks with the track, since clamp needs its lower
    // limit not above the upper.
    int32_t len = st.total && st.visible && st.visible < st.total
                      ? int32_t(int64_t(track) * st.visible / st.total)
                      : std::min(track, a.arrow);
    return std::clamp(len, std::min(kMinSlider, track), track);
}

// Offset of the slider's start along the track, from the start of the bar.
int32_t SliderOffset(const ScrollState& st, const Axis& a, int16_t pos) {
    int32_t span = st.last - st.first;
    int32_t room = a.trackLength() - SliderLength(st, a);
    if (span <= 0 || room <= 0) return a.trackStart();
    // For a track of 168 starting at 16, a slider of 42 and the range 0..30, position 10 lies at
    // 16 + 10 * 126 / 30 = 58.
    return a.trackStart() + int32_t(int64_t(pos - st.first) * room / span);
}

// The inverse of SliderOffset, rounded to the nearest position: with the numbers there, offset 58
// gives 10 and 61 gives 11. Offsets beyond the track, as when a captured pointer leaves the bar,
// are held to its ends.
int16_t PositionAt(const ScrollState& st, const Axis& a, int32_t offset) {
    int32_t span = st.last - st.first;
    int32_t room = a.trackLength() - SliderLength(st, a);
    if (span <= 0 || room <= 0) return st.first;
    int32_t rel = std::clamp(offset - a.trackStart(), 0, room);
    return int16_t(st.first + (int64_t(rel) * span + room / 2) / room);
}

// Distance of a point from the bar's start along its axis (the top for vertical bars).
int32_t AlongAxis(Hwnd bar, Point p) {
    if (!Vertical(bar)) return p.x;
    Rect r;
    QueryWindowRect(bar, &r);
    // r.top is one past the highest row: in a bar 200 high, y 199 is offset 0 and y 0 is offset
    // 199.
    return r.top - 1 - p.y;
}

// The rectangle of a stretch [from, to) along the axis, in window coordinates.
Rect Stretch(Hwnd bar, int32_t from, int32_t to) {
    Rect r;
    QueryWindowRect(bar, &r);
    if (!Vertical(bar)) return {from, 0, to, r.top};
    return {0, r.top - to, r.right, r.top - from};
}

void Notify(Hwnd bar, uint16_t code, int16_t pos) {
    uint32_t msg = Vertical(bar) ? WM_VSCROLL : WM_HSCROLL;
    Hwnd owner = QueryWindow(bar, Relation::kOwner);
    if (!owner) owner = GetParent(bar);
    // The owner's handler runs inside this call and may set the position or destroy the bar, so a
    // caller must fetch the state again before using it afterwards.
    SendMsg(owner, msg, GetWindowId(bar), MakeParam(uint16_t(pos), code));
}

bool Enabled(const ScrollState& st, Hwnd bar) {
    return st.last > st.first && IsWindowEnabled(bar);
}

void Paint(Hwnd bar) {
    ScrollState* st = StateOf(bar);
    Hps hps = BeginPaint(bar, 0, nullptr);
    SetRgbMode(hps, true);
    Rect all;
    QueryWindowRect(bar, &all);
    FillSys(hps, all, SYSCLR_SCROLLBAR);
    if (st) {
        Axis a = AxisOf(bar);
        bool on = Enabled(*st, bar);
        bool v = Vertical(bar);
        int32_t arrowColor = on ? SYSCLR_WINDOWTEXT : SYSCLR_MENUDISABLEDTEXT;
        Rect lo = Stretch(bar, 0, a.arrow), hi = Stretch(bar, a.length - a.arrow, a.length);
        DrawButtonFace(hps, lo, st->pressed == SB_LINEUP);
        DrawButtonFace(hps, hi, st->pressed == SB_LINEDOWN);
        DrawArrow(hps, lo, v ? 'U' : 'L', arrowColor);
        DrawArrow(hps, hi, v ? 'D' : 'R', arrowColor);
        if (on) {
            // During a drag the picture follows trackPos, while pos keeps what the owner last set.
            int16_t shown = st->dragging ? st->trackPos : st->pos;
            int32_t from = SliderOffset(*st, a, shown);
            DrawButtonFace(hps, Stretch(bar, from, from + SliderLength(*st, a)), false);
        }
        OutlineSys(hps, all, SYSCLR_BUTTONDARK);
    }
    EndPaint(hps);
}

void Press(Hwnd bar, Point p) {
    ScrollState* st = StateOf(bar);
    if (!st || !Enabled(*st, bar)) return;
    Axis a = AxisOf(bar);
    int32_t at = AlongAxis(bar, p);
    int32_t slider = SliderOffset(*st, a, st->pos);
    // With the capture, moves and the release reach the bar even when the pointer has left it.
    SetCapture(bar);
    if (at < a.arrow) {
        st->pressed = SB_LINEUP;
    } else if (at >= a.length - a.arrow) {
        st->pressed = SB_LINEDOWN;
    } else if (at < slider) {
        st->pressed = SB_PAGEUP;
    } else if (at >= slider + SliderLength(*st, a)) {
        st->pressed = SB_PAGEDOWN;
    } else {
        st->dragging = true;
        // Remembering where the slider was taken keeps it from jumping to the pointer at the first
        // move. The owner hears nothing until the position changes.
        st->grabOffset = at - slider;
        st->trackPos = st->pos;
        return;
    }
    InvalidateRect(bar, nullptr, false);
    Notify(bar, st->pressed, st->pos);
}

void Drag(Hwnd bar, Point p) {
    ScrollState* st = StateOf(bar);
    if (!st || !st->dragging) return;
    int16_t pos = PositionAt(*st, AxisOf(bar), AlongAxis(bar, p) - st->grabOffset);
    // Several pixels can map to one position; the owner is told once per change, not per move.
    if (pos == st->trackPos) return;
    st->trackPos = pos;
    InvalidateRect(bar, nullptr, false);
    Notify(bar, SB_SLIDERTRACK, pos);
}

void Release(Hwnd bar) {
    ScrollState* st = StateOf(bar);
    if (QueryCapture() == bar) SetCapture(0);
    if (!st) return;
    if (st->dragging) {
        st->dragging = false;
        int16_t pos = st->trackPos;
        Notify(bar, SB_SLIDERPOSITION, pos);
        // The owner may have destroyed the bar while handling the message, which frees the old
        // state.
        if ((st = StateOf(bar)) == nullptr) return;
        // With dragging off the slider is painted at pos again, so it springs back unless the
        // owner answered with SBM_SETPOS.
        InvalidateRect(bar, nullptr, false);
        Notify(bar, SB_ENDSCROLL, pos);
        return;
    }
    if (!st->pressed) return;
    st->pressed = 0;
    InvalidateRect(bar, nullptr, false);
    Notify(bar, SB_ENDSCROLL, st->pos);
}

}  // namespace

MResult ScrollBarProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    ScrollState* st = StateOf(hwnd);
    switch (msg) {
        case WM_CREATE:
            SetWindowPtr(hwnd, kStateWord, reinterpret_cast<uintptr_t>(new ScrollState));
            return 0;
        case WM_DESTROY:
            delete st;
            SetWindowPtr(hwnd, kStateWord, 0);
            return 0;
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case SBM_SETSCROLLBAR:
            if (!st) return 0;
            st->first = LowShort(mp2);
            // A reversed range collapses to its first value, which keeps first <= last for the
            // clamps of pos here and in SBM_SETPOS.
            st->last = std::max(st->first, HighShort(mp2));
            st->pos = std::clamp(int16_t(LowWord(mp1)), st->first, st->last);
            InvalidateRect(hwnd, nullptr, false);
            return 1;
        case SBM_SETPOS:
            if (!st) return 0;
            st->pos = std::clamp(int16_t(LowWord(mp1)), st->first, st->last);
            InvalidateRect(hwnd, nullptr, false);
            return 1;
        case SBM_QUERYPOS:
            // The cast keeps a negative position in the low word: -1 is answered as 0xFFFF.
            return st ? uint16_t(st->pos) : 0;
        case SBM_QUERYRANGE:
            return st ? MakeParam(uint16_t(st->first), uint16_t(st->last)) : 0;
        case SBM_SETTHUMBSIZE:
            if (!st) return 0;
            st->visible = LowWord(mp1);
            st->total = HighWord(mp1);
            InvalidateRect(hwnd, nullptr, false);
            return 1;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            Press(hwnd, {LowShort(mp1), HighShort(mp1)});
            return 1;
        case WM_MOUSEMOVE:
            Drag(hwnd, {LowShort(mp1), HighShort(mp1)});
            return 1;
        case WM_BUTTON1UP:
            Release(hwnd);
            return 1;
        default:
            return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace winsys
