/*
 * Finds the links in a laid-out topic, highlights them and follows them to their targets. A link
 * has no record of its own: its start, its continuation on the next line and its target are worked
 * out from neighbouring runs each time. The highlight is a flag on the runs, which clicks and the
 * next-link step share through Highlight. Following a link ends in FollowHelpLinkEntry, whether it
 * was clicked or highlighted.
 */
#include "desktop/controls/helpview/help_links.h"

#include <optional>
#include <vector>

#include "desktop/controls/helpview/help_fonts.h"
#include "desktop/controls/helpview/help_paint.h"
#include "desktop/controls/helpview/help_view.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Plain indexes into the state's lines, so a reference must not be kept once the topic is laid out
// again.
struct RunRef {
    size_t line = 0;
    size_t run = 0;
    bool operator==(const RunRef&) const = default;
};

const HelpRun& RunAt(const HelpViewState& s, RunRef r) {
    return s.lines[r.line].runs[r.run];
}

bool IsLinkText(const HelpViewState& s, const HelpRun& run) {
    // Pictures and control runs end a link even when their style has the link flag.
    return run.picture < 0 && !IsHelpControlRun(s, run) &&
           (s.tables.Style(run.style).flags & kHelpStyleLink) != 0;
}

// The first run of the next line when `r` ends its line and the link goes on there.
std::optional<RunRef> ContinuationAcrossLine(const HelpViewState& s, RunRef r) {
    if (r.run + 1 != s.lines[r.line].runs.size() || r.line + 1 >= s.lines.size())
        return std::nullopt;
    const HelpLine& next = s.lines[r.line + 1];
    if (next.runs.empty() || !IsLinkText(s, next.runs.front())) return std::nullopt;
    return RunRef{r.line + 1, 0};
}

// True when the run continues a link from the end of the line before.
bool ContinuesLink(const HelpViewState& s, RunRef r) {
    // Only a line's first run can continue a link; within a line each link run counts as a start
    // of its own.
    if (r.run != 0 || r.line == 0) return false;
    const HelpLine& previous = s.lines[r.line - 1];
    return !previous.runs.empty() && IsLinkText(s, previous.runs.back());
}

// The run carrying the target, walking forward through text runs of the same style.
std::optional<RunRef> LinkTarget(const HelpViewState& s, RunRef r) {
    // The walk goes forward only, so a hit on the first half of a wrapped link finds the entry on
    // its second half. A picture, a control run or another style met before an entry means no
    // target.
    const int32_t style = RunAt(s, r).style;
    for (;;) {
        const HelpRun& run = RunAt(s, r);
        if (run.link >= 0) return r;
        RunRef next{r.line, r.run + 1};
        if (next.run < s.lines[r.line].runs.size()) {
            const HelpRun& n = s.lines[next.line].runs[next.run];
            if (n.picture >= 0 || IsHelpControlRun(s, n) || n.style != style) return std::nullopt;
        } else {
            const std::optional<RunRef> across = ContinuationAcrossLine(s, r);
            if (!across || RunAt(s, *across).style != style) return std::nullopt;
            next = *across;
        }
        r = next;
    }
}

// The link runs of the visible lines, in order.
std::vector<RunRef> VisibleLinkRuns(const HelpViewState& s) {
    std::vector<RunRef> out;
    int32_t width = 0, height = 0;
    HelpWindowSize(s, &width, &height);
    ForEachVisibleHelpLine(s, height, [&](size_t i, int32_t) {
        for (size_t r = 0; r < s.lines[i].runs.size(); ++r)
            if (IsLinkText(s, s.lines[i].runs[r])) out.push_back({i, r});
        return true;
    });
    return out;
}

// Marks r and goes on only across line ends, so r has to be the link's start for the whole link to
// change. A state with window 0 has nothing to redraw.
void Highlight(HelpViewState& s, RunRef r, bool on) {
    for (;;) {
        s.lines[r.line].runs[r.run].highlighted = on;
        const std::optional<RunRef> next = ContinuationAcrossLine(s, r);
        if (!next) break;
        r = *next;
    }
    if (s.window != 0) winsys::InvalidateRect(s.window, nullptr, false);
}

// The start of the link that holds `r`.
RunRef LinkStart(const HelpViewState& s, RunRef r) {
    while (ContinuesLink(s, r)) r = {r.line - 1, s.lines[r.line - 1].runs.size() - 1};
    return r;
}

// Looks at visible runs only, so a highlight scrolled out of view is not found.
std::optional<RunRef> HighlightedRun(const HelpViewState& s) {
    for (RunRef r : VisibleLinkRuns(s))
        if (RunAt(s, r).highlighted) return r;
    return std::nullopt;
}

}  // namespace

void FollowHelpLinkEntry(HelpViewState& state, int32_t link) {
    if (!state.tables.Has(kHelpLinks, link)) return;
    const HelpLinkEntry entry = state.tables.Link(link);
    ShowHelpTopic(state, entry.topic, entry.text_offset);
}

void ClickHelpLink(HelpViewState& state, int32_t x, int32_t y, char letter) {
    if (!state.HasTopic()) return;
    int32_t width = 0, height = 0;
    HelpWindowSize(state, &width, &height);
    std::optional<RunRef> hit;
    ForEachVisibleHelpLine(state, height, [&](size_t i, int32_t top) {
        for (size_t r = 0; r < state.lines[i].runs.size(); ++r) {
            const HelpRun& run = state.lines[i].runs[r];
            if (!IsLinkText(state, run)) continue;
            // The run's x does not include the scrolling. With x 120, width 50 and h_pos 20 the
            // run is hit from 100 to 149.
            const int32_t left = run.x - state.h_pos;
            const int32_t line_height = GetHelpStyleFont(state, run.style).line_height;
            if (x >= left && x < left + run.width && y >= top && y < top + line_height) {
                hit = RunRef{i, r};
                return false;
            }
        }
        return true;
    });
    if (!hit) return;
    // Looked up before the letter is tested, so a link without a target is not highlighted by a
    // click either.
    const std::optional<RunRef> target = LinkTarget(state, *hit);
    if (!target) return;
    if (letter != 'C') {
        FollowHelpLinkEntry(state, RunAt(state, *target).link);
        return;
    }
    const RunRef start = LinkStart(state, *hit);
    const std::optional<RunRef> old = HighlightedRun(state);
    if (old && *old == start) return;
    if (old) Highlight(state, *old, false);
    Highlight(state, start, true);
}

void NextHelpLink(HelpViewState& state, bool backwards) {
    if (!state.HasTopic()) return;
    // Continuations are left out, so a link wrapped over two lines is one step for the highlight.
    std::vector<RunRef> starts;
    for (RunRef r : VisibleLinkRuns(state))
        if (!ContinuesLink(state, r)) starts.push_back(r);
    if (starts.empty()) return;
    std::optional<size_t> highlighted, before, after;
    for (size_t k = 0; k < starts.size(); ++k) {
        if (!highlighted && RunAt(state, starts[k]).highlighted) {
            highlighted = k;
            before = k > 0 ? std::optional<size_t>(k - 1) : std::nullopt;
            continue;
        }
        if (highlighted && !after) after = k;
        // Until the highlighted start is met, "just before" trails the latest start by one.
        if (!highlighted) before = k > 0 ? std::optional<size_t>(k - 1) : std::nullopt;
    }
    // Both directions wrap round: with four starts, going forward from index 3 gives 0 and back
    // from 0 gives 3. With no highlight, forward takes index 0 and backwards the last but one,
    // here 2.
    const size_t target = backwards ? before.value_or(starts.size() - 1) : after.value_or(0);
    if (highlighted && *highlighted == target) return;
    if (highlighted) Highlight(state, starts[*highlighted], false);
    Highlight(state, starts[target], true);
}

void FollowHighlightedLink(HelpViewState& state) {
    if (!state.HasTopic()) return;
    const std::vector<RunRef> runs = VisibleLinkRuns(state);
    if (runs.empty()) return;
    // This run may be the tail of a link that began above the window; LinkTarget walks on from it
    // just the same.
    RunRef from = runs.front();
    if (const std::optional<RunRef> h = HighlightedRun(state)) from = *h;
    if (const std::optional<RunRef> target = LinkTarget(state, from))
        FollowHelpLinkEntry(state, RunAt(state, *target).link);
}

}  // namespace desktop
