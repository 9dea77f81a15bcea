/*
 * Turns mouse positions into text positions and runs a drag selection. A press enters its own
 * message loop, which keeps mouse messages for the tracking and dispatches most others. While the
 * pointer is inside the window the end follows it, and only the changed part of the highlight is
 * inverted; outside, a second loop scrolls on a timer until the pointer returns or the drag ends.
 * Both loops read the last mouse point, which is one for the whole process, while the selection
 * itself is kept in the view state.
 */
#include "desktop/controls/helpview/help_selection.h"

#include <algorithm>

#include "desktop/controls/helpview/help_device.h"
#include "desktop/controls/helpview/help_fonts.h"
#include "desktop/controls/helpview/help_links.h"
#include "desktop/controls/helpview/help_paint.h"
#include "desktop/controls/helpview/help_view.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kHelpFontId = 1;

// Width of the first c bytes of a text run, as the hit test measures them.
int32_t HitWidth(HelpViewState& state, const HelpRun& run, int32_t c) {
    if (c <= 0) return 0;
    SelectHelpStyleFont(state, run.style);
    int32_t overhang = 0;
    const int32_t w = QueryTextBoxWidths(&state.paint, state.text.data() + run.position, c,
                                         &overhang);
    return w + overhang / 5;
}

// The position a run gives for x, or none when x lies right of it.
std::optional<int32_t> HitRun(HelpViewState& state, const HelpRun& run, int32_t x) {
    const int32_t left = run.x - state.h_pos;
    if (x < left) return run.position;
    if (run.picture >= 0) {
        const int32_t m = HelpMargin();
        int32_t zone_left = left, zone_right = left + run.width;
        // A picture wide enough gives up a margin on both sides, and a point in those strips
        // yields none, so the caller goes on to the next run. With left 100, width 80 and a margin
        // of 10 the zone is 110 to 170: x below 140 gives the position before the picture, from
        // 140 on the one after it.
        if (run.width >= 4 * m) {
            zone_left += m;
            zone_right -= m;
        }
        if (x >= zone_left && x < zone_right)
            return x < zone_left + (zone_right - zone_left) / 2 ? run.position
                                                                : run.position + run.length;
        return std::nullopt;
    }
    if (x >= left + run.width) return std::nullopt;
    int32_t previous_w = 0, previous_mid = 0;
    // The boundary between two positions lies in the middle of a byte's width. With prefix widths
    // 10 and 20 the middles are 5 and 15, so x 12 from the run's left gives position + 1. Past the
    // last middle the result is the end of the run.
    for (int32_t c = 1; c <= run.length; ++c) {
        const int32_t w = HitWidth(state, run, c);
        const int32_t mid = previous_w + (w - previous_w) / 2;
        if (x >= left + previous_mid && x < left + mid) return run.position + c - 1;
        previous_w = w;
        previous_mid = mid;
    }
    return run.position + run.length;
}

void InvertSpanDifference(HelpViewState& state, PaintContext* c, const HelpLine& line,
                          int32_t top, HelpSpan old_span, HelpSpan new_span) {
    const auto invert = [&](int32_t left, int32_t right) {
        if (right > left) InvertRectTopDown(c, {left, top, right, top + line.height});
    };
    // Inverting twice restores the pixels, so only what differs is touched. Growing 10..50 to
    // 10..70 inverts just 50..70. Spans that do not meet work as well: for 10..20 and 30..40 the
    // calls invert 10..30 and 20..40, and the doubled part 20..30 ends unchanged. An empty span
    // has no meaningful edges and is handled apart.
    if (old_span.Empty() || new_span.Empty()) {
        if (!old_span.Empty()) invert(old_span.left, old_span.right);
        if (!new_span.Empty()) invert(new_span.left, new_span.right);
        return;
    }
    // The symmetric difference of two intervals.
    invert(std::min(old_span.left, new_span.left), std::max(old_span.left, new_span.left));
    invert(std::min(old_span.right, new_span.right), std::max(old_span.right, new_span.right));
}

void UpdateWindow(const HelpViewState& state) {
    if (state.window != 0) winsys::UpdateWindow(state.window);
}

// ---- Mouse tracking -------------------------------------------------------------------------

// Fetches messages until one the tracking wants: a mouse message (not dispatched; it moves the
// mouse point), a virtual-key press, or the given timer. 0 when the loop must end (WM_QUIT).
uint32_t TrackHelpMouse(HelpViewState& state, winsys::QueueMessage* msg, uint32_t timer) {
    for (;;) {
        if (!GetMessageWithHook(msg, 0, 0, 0)) return 0;
        if (winsys::IsMouseMessage(msg->msg)) {
            winsys::Point p{winsys::LowShort(msg->mp1), winsys::HighShort(msg->mp1)};
            // The message may belong to another window, so its point is mapped to the viewer's.
            // Window coordinates count y from the bottom, the tracking from the top: in a window
            // 200 high, y 199 becomes 0.
            winsys::MapWindowPoints(msg->hwnd, state.window, &p, 1);
            int32_t width = 0, height = 0;
            HelpWindowSize(state, &width, &height);
            HelpMousePoint() = {p.x, height - 1 - p.y};
            return msg->msg;
        }
        if (IsVirtualKeyPress(msg->msg, winsys::LowWord(msg->mp1), msg->mp2)) return msg->msg;
        if (msg->msg == winsys::WM_TIMER && timer != 0 && msg->hwnd == state.window &&
            winsys::LowWord(msg->mp1) == timer)
            return msg->msg;
        // Whatever the tracking does not want still reaches its window, so painting and other
        // timers go on during the drag.
        winsys::DispatchMsg(*msg);
    }
}

bool InsideWindow(const HelpViewState& state, winsys::Point p) {
    int32_t width = 0, height = 0;
    HelpWindowSize(state, &width, &height);
    return p.x >= 0 && p.x < width && p.y >= 0 && p.y < height;
}

struct ScrollSpeed {
    uint32_t period_ms = 90;
    int32_t steps = 1;
    bool down = false, up = false, right = false, left = false;
};

ScrollSpeed SpeedAt(const HelpViewState& state, winsys::Point p) {
    int32_t width = 0, height = 0;
    HelpWindowSize(state, &width, &height);
    ScrollSpeed s;
    s.down = p.y >= height;
    s.up = p.y < 0;
    s.right = p.x >= width;
    s.left = p.x < HelpMargin();
    const int32_t beyond = s.down ? p.y - height : s.up ? -p.y : 0;
    // The distance above or below the window is turned into twips, so the speed does not depend on
    // the screen's resolution. At 96 pixels per inch, 20 pixels are 300 twips, one line every 90
    // ms; 50 pixels are 750 twips, four lines every 50 ms. Purely sideways scrolling keeps the
    // defaults.
    const int64_t d = int64_t(beyond) * kTwipsPerInch / std::max(1, HelpDeviceResolution().y);
    if (!s.down && !s.up) return s;
    if (d <= 200) s.period_ms = 100;
    else if (d <= 400) s.period_ms = 90;
    else if (d <= 600) s.period_ms = 75, s.steps = 2;
    else s.period_ms = 50, s.steps = 4;
    return s;
}

void ScrollStep(HelpViewState& state, const ScrollSpeed& speed, int32_t anchor, int32_t* end) {
    const int32_t v = HelpVerticalPosition(state), h = state.h_pos;
    for (int32_t i = 0; i < speed.steps; ++i) {
        if (speed.down) StepHelpView(state, HelpStep::kLineDown);
        if (speed.up) StepHelpView(state, HelpStep::kLineUp);
        if (speed.right) StepHelpView(state, HelpStep::kLineRight);
        if (speed.left) StepHelpView(state, HelpStep::kLineLeft);
    }
    // The hit is taken after scrolling, because other text now lies under the same point. When it
    // finds nothing, the previous end stays.
    const winsys::Point p = HelpMousePoint();
    const int32_t hit = HitTestHelpText(state, p.x, p.y).value_or(*end);
    // If the view moved, storing the new selection is enough. If it could not move, as at the end
    // of the topic, a changed end needs its own invalidation.
    if (HelpVerticalPosition(state) != v || state.h_pos != h) {
        state.sel_start = anchor;  // the scroll repaints
        state.sel_end = *end = hit;
    } else if (hit != *end) {
        if (state.window != 0) winsys::InvalidateRect(state.window, nullptr, false);
        state.sel_start = anchor;
        state.sel_end = *end = hit;
    }
    UpdateWindow(state);
}

// Scrolls while the mouse stays outside; false when the drag ended.
bool AutoScroll(HelpViewState& state, int32_t anchor, int32_t* end) {
    ScrollSpeed speed = SpeedAt(state, HelpMousePoint());
    if (winsys::StartTimer(state.window, kHelpDragTimer, speed.period_ms) == 0) return false;
    // The first step is taken at once instead of waiting for the first tick.
    ScrollStep(state, speed, anchor, end);
    winsys::QueueMessage msg;
    for (;;) {
        const uint32_t m = TrackHelpMouse(state, &msg, kHelpDragTimer);
        if (m == winsys::WM_TIMER) {
            ScrollStep(state, speed, anchor, end);
        } else if (m == winsys::WM_MOUSEMOVE && InsideWindow(state, HelpMousePoint())) {
            // Pending painting is done first, so the screen shows the selection from which the
            // difference is inverted.
            UpdateWindow(state);
            const winsys::Point p = HelpMousePoint();
            *end = HitTestHelpText(state, p.x, p.y).value_or(*end);
            SetHelpSelection(state, anchor, *end);
            winsys::StopTimer(state.window, kHelpDragTimer);
            return true;
        } else if (m == winsys::WM_MOUSEMOVE) {
            // A move outside the window changes the distance, so the timer is set anew at the new
            // speed and one step follows immediately.
            speed = SpeedAt(state, HelpMousePoint());
            if (winsys::StartTimer(state.window, kHelpDragTimer, speed.period_ms) == 0)
                return false;
            ScrollStep(state, speed, anchor, end);
        } else {
            // Any other message the tracking returns, such as a button release, a key press or the
            // end of the loop, finishes the drag.
            UpdateWindow(state);
            winsys::StopTimer(state.window, kHelpDragTimer);
            return false;
        }
    }
}

// The help viewers' mouse tracking: `point` is the last mouse position the tracking saw (the
// origin before any), in the viewer's coordinates.
struct HelpMouseTracking {
    winsys::Point point;
};
HelpMouseTracking g_help_mouse;

}  // namespace

winsys::Point& HelpMousePoint() {
    return g_help_mouse.point;
}

std::optional<int32_t> HitTestHelpText(HelpViewState& state, int32_t x, int32_t y) {
    if (!state.HasTopic() || state.lines.empty()) return std::nullopt;
    x = std::max(x, 0);
    y = std::max(y, 0);
    int32_t width = 0, height = 0;
    HelpWindowSize(state, &width, &height);
    const HelpRun* last_seen = nullptr;
    size_t after = state.lines.size();
    std::optional<int32_t> found;
    // The limit is raised to y + 1 so that a point below the window still reaches its line: with a
    // height of 200 and y 250, lines starting above 251 are visited. The visit stops at the line
    // containing y, and after then holds the index of the next one.
    ForEachVisibleHelpLine(state, std::max(height, y + 1), [&](size_t i, int32_t top) {
        after = i + 1;
        const HelpLine& line = state.lines[i];
        if (y < top || y >= top + line.height) return true;
        for (const HelpRun& run : line.runs) {
            last_seen = &run;
            found = HitRun(state, run, x);
            if (found) return false;
        }
        return false;
    });
    // Right of the last run the position is that run's end. A line without runs takes the start of
    // the next line that has some. Below the last line there is nothing to take, and callers that
    // use value_or keep the position they had.
    if (found) return found;
    if (last_seen != nullptr) return last_seen->position + last_seen->length;
    for (size_t i = after; i < state.lines.size(); ++i)
        if (!state.lines[i].runs.empty()) return state.lines[i].runs.front().position;
    return std::nullopt;
}

void SetHelpSelection(HelpViewState& state, int32_t start, int32_t end) {
    if (start == state.sel_start && end == state.sel_end) return;
    const bool old_empty = state.sel_start == state.sel_end;
    const bool new_empty = start == end;
    // Hit ranges show only while the selection is empty, so a change between empty and not empty
    // also switches them on or off. Inverting the difference cannot express that, and the window
    // is repainted whole. The fields are set first because the update paints at once.
    if (!state.hits.empty() && (old_empty || new_empty)) {
        state.sel_start = start;
        state.sel_end = end;
        if (state.window != 0) {
            winsys::InvalidateRect(state.window, nullptr, false);
            winsys::UpdateWindow(state.window);
        }
        return;
    }
    if (state.window != 0 && state.HasTopic()) {
        PaintContext c;
        if (GetWindowPS(&c, state.window) != 0) {
            int32_t width = 0, height = 0;
            HelpWindowSize(state, &width, &height);
            ForEachVisibleHelpLine(state, height, [&](size_t i, int32_t top) {
                const HelpLine& line = state.lines[i];
                const HelpSpan old_span = old_empty ? HelpSpan{}
                                                    : HelpRangeSpan(state, line, state.sel_start,
                                                                    state.sel_end);
                const HelpSpan new_span =
                    new_empty ? HelpSpan{} : HelpRangeSpan(state, line, start, end);
                InvertSpanDifference(state, &c, line, top, old_span, new_span);
                return true;
            });
            ReleasePS(&c);
        }
    }
    // Stored only now, since the old spans above are computed from the previous values. This
    // happens even when no presentation space could be had.
    state.sel_start = start;
    state.sel_end = end;
}

void ClearHelpSelection(HelpViewState& state) {
    if (state.sel_start != state.sel_end && state.window != 0)
        winsys::InvalidateRect(state.window, nullptr, false);
    // The window is only invalidated here; a caller that needs the change on screen at once has to
    // update it, as the mouse press does.
    state.sel_start = state.sel_end = 0;
}

void HelpMousePress(HelpViewState& state, int32_t x, int32_t y, char letter) {
    if (!state.HasTopic()) return;
    HelpMousePoint() = {x, y};
    bool click = true;
    std::optional<int32_t> anchor;
    int32_t end = 0;
    if (letter == 'E') {
        click = false;
        // Extending keeps the existing anchor; with no selection it starts from the beginning of
        // the topic.
        anchor = state.sel_start != state.sel_end ? state.sel_start : 0;
        end = HitTestHelpText(state, x, y).value_or(*anchor);
        SetHelpSelection(state, *anchor, end);
    } else {
        if (state.sel_start != state.sel_end) {
            ClearHelpSelection(state);
            UpdateWindow(state);
        }
        anchor = HitTestHelpText(state, x, y);
        if (anchor) end = *anchor;
    }
    // Returns before the mouse is captured, so there is no capture to release.
    if (!anchor) return;
    CaptureMouse(state.window);
    winsys::QueueMessage msg;
    for (bool tracking = true; tracking;) {
        const uint32_t m = TrackHelpMouse(state, &msg, 0);
        const winsys::Point p = HelpMousePoint();
        if (m == winsys::WM_MOUSEMOVE && InsideWindow(state, p)) {
            end = HitTestHelpText(state, p.x, p.y).value_or(end);
            // A move that stays on the anchor's position still counts as a click. Once the end has
            // left it, click stays false even if the pointer comes back, and the selection is then
            // set to empty.
            if (end != *anchor) click = false;
            if (!click) SetHelpSelection(state, *anchor, end);
        } else if (m == winsys::WM_MOUSEMOVE) {
            click = false;
            // A return into the window answers true and this loop continues with the updated end.
            tracking = AutoScroll(state, *anchor, &end);
        } else if (m == winsys::WM_BUTTON1UP || m == 0) {
            tracking = false;
        } else if (m == winsys::WM_CHAR) {
            // A key ends the drag without following a link; the selection made so far remains.
            click = false;
            tracking = false;
        }
    }
    if (click) {
        ClearHelpSelection(state);
        // The link is looked up at the last tracked point, which can differ slightly from the
        // point of the press.
        const winsys::Point p = HelpMousePoint();
        ClickHelpLink(state, p.x, p.y, letter);
    }
    ClearMouseCapture();
}

}  // namespace desktop
