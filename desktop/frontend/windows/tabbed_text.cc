/*
 * Splits text at tabs into columns, to find where the last one begins and to paint them all. Both
 * functions step through the text alike, adding one width for each tab passed, and share one rule
 * for stopping; a change to one loop must be made in the other, or measured and drawn positions
 * part.
 */
#include "desktop/frontend/windows/tabbed_text.h"

#include <algorithm>

namespace desktop {

namespace {

// Whether column `i` runs to the end of the text.
bool IsLastColumn(const int32_t* widths, int32_t count, int32_t i) {
    return !widths || i >= count || widths[i] < 0;
}

}  // namespace

int32_t TabColumnOffset(std::string_view text, const int32_t* widths, int32_t count,
                        std::string_view* last_start) {
    int32_t offset = 0;
    std::string_view rest = text;
    // For "a", "b" and "c" split by tabs and widths 40 and 60, the offset grows to 40, then 100,
    // and the loop stops at "c".
    for (int32_t i = 0;; ++i) {
        const size_t tab = rest.find('\t');
        if (IsLastColumn(widths, count, i) || tab == std::string_view::npos) break;
        offset += widths[i];
        rest.remove_prefix(tab + 1);
    }
    if (last_start) *last_start = rest;
    return offset;
}

void DrawTabbedText(PaintContext* c, std::string_view text, bool opaque, const TopDownRect& rect,
                    const int32_t* widths, int32_t count, int32_t x, int32_t y) {
    if (opaque) {
        BrushRecord back;
        FillRectWithBrush(c, rect, *MakeSolidBrush(&back, c->state->backColor));
    }
    const int16_t old_mode = SetBackgroundMode(c, kBackgroundTransparent);
    std::string_view rest = text;
    for (int32_t i = 0, start = x;; ++i) {
        const size_t tab = rest.find('\t');
        const bool last = IsLastColumn(widths, count, i) || tab == std::string_view::npos;
        const std::string_view part = last ? rest : rest.substr(0, tab);
        TopDownRect clip = rect;
        // A column starting at 40 with width 30 in a rectangle ending at 50 is clipped to 40..50;
        // one starting at 60 is left undrawn.
        clip.left = std::max(clip.left, start);
        if (!last) clip.right = std::min(clip.right, start + widths[i]);
        if (clip.left < clip.right && !part.empty())
            DrawTextAt(c, start, y, winsys::CHS_CLIP, &clip, part.data(), int32_t(part.size()),
                       nullptr);
        if (last) break;
        start += widths[i];
        rest.remove_prefix(tab + 1);
    }
    SetBackgroundMode(c, old_mode);
}

}  // namespace desktop
