/*
 * Shows a topic in a viewer and keeps its layout, scroll maxima and scroll bars in step.
 * ShowHelpTopic and RelayoutHelpKeepingPosition share one path: lay out the text, compute the
 * maxima from the result, then let PlaceView set the bars and scroll. Two process-wide flags hold
 * off painting and resizing while that happens. Scroll commands end in ScrollHelpTo or
 * ScrollHelpHorizontally, which clamp the position, so callers may pass values out of range.
 */
#include "desktop/controls/helpview/help_view.h"

#include <algorithm>

#include "desktop/controls/helpview/help_device.h"
#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_selection.h"
#include "desktop/frontend/windows/scroll_bars.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Sets a flag for one scope and puts the old value back.
class FlagScope {
  public:
    // The old value is kept, not assumed false, so a scope nested in another on the same flag
    // leaves it set until the outer one ends.
    explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
    bool old_;
};

void Invalidate(const HelpViewState& state) {
    if (state.window != 0) winsys::InvalidateRect(state.window, nullptr, false);
}

void ComputeMaxima(HelpViewState& state, int32_t widest) {
    int32_t width = 0, height = 0;
    HelpWindowSize(state, &width, &height);
    const int32_t total = HelpLayoutHeight(state);
    // A total of 1000 in a window 400 high gives 800, so at the far end the last 200 pixels of
    // text fill the upper half. Text exactly as high as the window gives 0.
    state.v_max = total > height ? std::max(0, total - height / 2) : 0;
    state.h_max = widest > width ? std::max(0, widest - width / 2) : 0;
}

void ApplyBar(const HelpViewState& state, char bar, int32_t maximum, int32_t page) {
    if (state.frame == 0) return;
    ScrollInfoRecord info;
    info.size = sizeof(info);
    // If the query leaves these at 0, the range is still written, because wanted_last is at least
    // 1.
    int32_t first = 0, last = 0;
    GetScrollBarRange(state.frame, &first, &last, bar);
    // A bar with maximum 0 counts as range 0 to 1.
    const int32_t wanted_last = maximum == 0 ? 1 : maximum;
    // The range is written only when it differs from the bar's own; the page is written on each
    // call, since the window size may have changed alone.
    if (first != 0 || last != wanted_last) {
        info.flags |= 1;
        info.minimum = 0;
        info.maximum = maximum;
    }
    info.flags |= 2;
    info.page = maximum == 0 ? 0 : uint32_t(std::max(page, 0));
    ApplyScrollInfo(state.frame, info, bar);
}

void SetScrollBars(HelpViewState& state) {
    // Changing a bar can resize the window; while this flag is set the viewer's window procedure
    // ignores WM_SIZE, so no second layout starts from inside this one.
    FlagScope adjusting(HelpAdjustingScrollBars());
    int32_t width = 0, height = 0;
    HelpWindowSize(state, &width, &height);
    ApplyBar(state, 'V', state.v_max, height);
    ApplyBar(state, 'H', state.h_max, width);
}

// Scroll bars set and the view scrolled to the line of the offset, with painting held.
void PlaceView(HelpViewState& state, int32_t offset_y) {
    {
        FlagScope suspended(HelpPaintingSuspended());
        // The bars get their new range before ScrollHelpTo sets a position in it.
        SetScrollBars(state);
        ScrollHelpTo(state, std::min(offset_y, state.v_max));
        state.h_pos = 0;
        if (state.frame != 0) SetScrollBarPos(state.frame, 0, 'H');
        // The window is measured again here, so the page sizes fit it even if the first call made
        // a bar appear or go.
        SetScrollBars(state);
    }
    // Done after the inner scope has ended, when painting is allowed again; this brings back a
    // paint that was turned away meanwhile.
    Invalidate(state);
}

// The help viewers' layout guards (process-wide, user-interface thread only): each is set only
// for the span its name says (see the header), so that painting and sizing wait for the layout.
struct HelpLayoutGuards {
    bool painting_suspended = false;
    bool adjusting_scroll_bars = false;
};
HelpLayoutGuards g_help_layout;

}  // namespace

bool& HelpPaintingSuspended() {
    return g_help_layout.painting_suspended;
}

bool& HelpAdjustingScrollBars() {
    return g_help_layout.adjusting_scroll_bars;
}

void HelpWindowSize(const HelpViewState& state, int32_t* width, int32_t* height) {
    *width = *height = 0;
    if (state.window == 0) return;
    winsys::Rect r;
    if (winsys::QueryWindowRect(state.window, &r)) {
        *width = r.Width();
        *height = r.Height();
    }
}

HelpLayoutResult RelayoutHelpTopic(HelpViewState& state, int32_t text_offset) {
    Invalidate(state);
    int32_t width = 0, height = 0;
    HelpWindowSize(state, &width, &height);
    const HelpLayoutResult r = LayoutHelpTopic(state, text_offset, width);
    // The maxima need the new lines and their widest width, so they follow the layout. The scroll
    // position and bars are left to the caller, which passes the result's offset_y to PlaceView.
    ComputeMaxima(state, r.widest);
    return r;
}

int32_t ShowHelpTopic(HelpViewState& state, int32_t topic, int32_t text_offset) {
    const uint32_t pointer = winsys::QueryPointer();
    winsys::SetPointer(winsys::QuerySysPointer(winsys::SPTR_WAIT));
    // The selection is positions in the old text, so it goes before the new text is read.
    ClearHelpSelection(state);
    state.requested_offset = text_offset;
    const int32_t rc = ReadHelpTopicText(state, topic);
    // On failure there is no new layout and the code is returned, but the pointer is put back
    // either way.
    if (rc == 0) {
        state.hits.clear();
        const HelpLayoutResult r = RelayoutHelpTopic(state, text_offset);
        PlaceView(state, r.offset_y);
    }
    winsys::SetPointer(pointer != 0 ? pointer : winsys::QuerySysPointer(winsys::SPTR_ARROW));
    return rc;
}

int32_t HelpTopTextPosition(const HelpViewState& state) {
    if (state.lines.empty()) return 0;
    // Pictures are passed over, so a line that begins with one answers the position of the text
    // item after it. top_line must index lines.
    for (const HelpRun& run : state.lines[size_t(state.top_line)].runs)
        if (run.picture < 0) return run.position;
    return 0;
}

void RelayoutHelpKeepingPosition(HelpViewState& state) {
    if (!state.HasTopic()) return;
    // Read before the layout replaces the lines. A text position survives a new width or font,
    // where a pixel position would not.
    const int32_t position = HelpTopTextPosition(state);
    // Hit ranges stay: they are positions in the text, which has not changed.
    const HelpLayoutResult r = RelayoutHelpTopic(state, position);
    PlaceView(state, r.offset_y);
}

int32_t HelpVerticalPosition(const HelpViewState& state) {
    return state.top_y + state.top_offset;
}

void ScrollHelpTo(HelpViewState& state, int32_t position) {
    if (!state.HasTopic() || state.lines.empty()) return;
    const int32_t v = std::clamp(position, 0, state.v_max);
    if (state.frame != 0) SetScrollBarPos(state.frame, v, 'V');
    const int32_t old_line = state.top_line, old_y = state.top_y, old_offset = state.top_offset;
    // Finds the line that holds v. With heights 20, 30 and 25 and v = 35, the second line is
    // taken: top_y is 20 and top_offset 15, which HelpVerticalPosition adds up to 35 again.
    int32_t y = 0;
    size_t i = 0;
    for (; i < state.lines.size(); ++i) {
        if (v < y + state.lines[i].height) break;
        y += state.lines[i].height;
    }
    if (i < state.lines.size()) {
        state.top_line = int32_t(i);
        state.top_y = y;
        state.top_offset = v - y;
    } else {
        // Reached when v equals the total height, as a window 0 or 1 pixel high allows, since its
        // half is 0. The last line then becomes the top line, so top_line stays a valid index.
        int32_t width = 0, height = 0;
        HelpWindowSize(state, &width, &height);
        const HelpLine& last = state.lines.back();
        state.top_line = int32_t(state.lines.size()) - 1;
        state.top_y = y - last.height;
        state.top_offset = std::max(0, last.height - height);
    }
    if (state.top_line != old_line || state.top_y != old_y || state.top_offset != old_offset)
        Invalidate(state);
}

void ScrollHelpHorizontally(HelpViewState& state, int32_t position) {
    if (!state.HasTopic()) return;
    const int32_t h = std::clamp(position, 0, state.h_max);
    if (state.frame != 0) SetScrollBarPos(state.frame, h, 'H');
    if (h != state.h_pos) {
        state.h_pos = h;
        Invalidate(state);
    }
}

void StepHelpView(HelpViewState& state, HelpStep step) {
    int32_t width = 0, height = 0;
    HelpWindowSize(state, &width, &height);
    const int32_t line_v = TwipsToPixelsY(kHelpLineStepTwips);
    const int32_t line_h = TwipsToPixelsX(kHelpLineStepTwips);
    // A page keeps one line step of the old view in sight: a height of 400 and a step of 16 move
    // by 384. A window lower than one step moves by the step instead of backwards.
    int32_t page_v = height - line_v;
    if (page_v < 0) page_v = line_v;
    const int32_t v = HelpVerticalPosition(state);
    switch (step) {
    case HelpStep::kLineDown: ScrollHelpTo(state, v + line_v); break;
    case HelpStep::kLineUp: ScrollHelpTo(state, v - line_v); break;
    case HelpStep::kPageDown: ScrollHelpTo(state, v + page_v); break;
    case HelpStep::kPageUp: ScrollHelpTo(state, v - page_v); break;
    case HelpStep::kLineRight: ScrollHelpHorizontally(state, state.h_pos + line_h); break;
    case HelpStep::kLineLeft: ScrollHelpHorizontally(state, state.h_pos - line_h); break;
    case HelpStep::kPageRight: ScrollHelpHorizontally(state, state.h_pos + width / 2); break;
    case HelpStep::kPageLeft: ScrollHelpHorizontally(state, state.h_pos - width / 2); break;
    }
}

}  // namespace desktop
