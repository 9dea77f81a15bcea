// Painting a help view: the visible lines on white, link text in blue (the highlighted link
// white on grey), pictures with their bottom on the baseline, then the selection inverted (or,
// with no selection, the hit ranges of a word search).
#pragma once

#include <cstdint>

#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"

namespace desktop {

inline constexpr uint32_t kHelpTextColor = 0x000000;     // COLORREF
inline constexpr uint32_t kHelpBackColor = 0xFFFFFF;
inline constexpr uint32_t kHelpLinkColor = 0xFF0000;     // blue
inline constexpr uint32_t kHelpHighlightBack = 0x808080;

// The horizontal extent of a text range on a line, for painting and inverting.
struct HelpSpan {
    int32_t left = 0;
    int32_t right = 0;
    bool Empty() const { return right <= left; }
};
// `ends_here` (optional) tells whether the range ends on this line.
HelpSpan HelpRangeSpan(HelpViewState& state, const HelpLine& line, int32_t start, int32_t end,
                       bool* ends_here = nullptr);

// Draws one run with its line's top at `top` (window pixels, top-down).
void DrawHelpRun(HelpViewState& state, PaintContext* c, const HelpLine& line, const HelpRun& run,
                 int32_t top);

void PaintHelpView(HelpViewState& state, PaintContext* c, int32_t sel_start, int32_t sel_end);

// Calls `visit(line index, line top)` for each line from the top line while its top lies
// inside a window of `height` pixels; stops early when `visit` answers false.
template <typename Visit>
void ForEachVisibleHelpLine(const HelpViewState& state, int32_t height, Visit visit) {
    int32_t top = -state.top_offset;
    for (size_t i = size_t(state.top_line); i < state.lines.size() && top < height; ++i) {
        if (!visit(i, top)) return;
        top += state.lines[i].height;
    }
}

// True for the tab and newline items (drawn as nothing).
bool IsHelpControlRun(const HelpViewState& state, const HelpRun& run);

}  // namespace desktop
