/*
 * Paints the visible part of a topic in two passes: the lines are filled and drawn first, then the
 * selection or the search hits are inverted over the finished pixels. The mapping from a text
 * range to pixels is shared with the mouse selection code, so both agree on where a highlight
 * begins and ends. Horizontal positions come from the layout less the scroll offset, and text
 * widths are measured on the view's own paint context rather than on the one painted to.
 */
#include "desktop/controls/helpview/help_paint.h"

#include <algorithm>

#include "desktop/controls/helpview/help_fonts.h"
#include "desktop/controls/helpview/help_view.h"

namespace desktop {

namespace {

constexpr int32_t kHelpFontId = 1;

void FillBand(PaintContext* c, int32_t left, int32_t top, int32_t right, int32_t bottom,
              uint32_t color) {
    BrushRecord brush;
    FillRectWithBrush(c, {left, top, right, bottom}, *MakeSolidBrush(&brush, color));
}

// Width of the first `count` bytes of a text run, as the selection measures them.
int32_t PrefixWidth(HelpViewState& state, PaintContext* c, const HelpRun& run, int32_t count) {
    if (count <= 0) return 0;
    const HelpFontSlot& font = GetHelpStyleFont(state, run.style);
    SelectLogicalFont(c, font.attrs, kHelpFontId);
    int32_t overhang = 0;
    // A fifth of the overhang is added, as the hit test also does, so highlight edges and mouse
    // positions agree. A width of 40 with an overhang of 5 gives 41.
    const int32_t width =
        QueryTextBoxWidths(c, state.text.data() + run.position, count, &overhang);
    return width + overhang / 5;
}

}  // namespace

bool IsHelpControlRun(const HelpViewState& state, const HelpRun& run) {
    // Pictures are ruled out before the position is used to read the text. A tab or newline counts
    // only as a run of its own.
    if (run.picture >= 0 || run.length != 1) return false;
    const char c = state.text[size_t(run.position)];
    return c == '\n' || c == '\t';
}

HelpSpan HelpRangeSpan(HelpViewState& state, const HelpLine& line, int32_t start, int32_t end,
                       bool* ends_here) {
    // A backward drag has its end before its start. Once ordered, the range is half-open: start is
    // included, end is not.
    if (start > end) std::swap(start, end);
    HelpSpan span;
    bool have_left = false;
    if (ends_here != nullptr) *ends_here = false;
    const int32_t h = state.h_pos;
    for (const HelpRun& run : line.runs) {
        const int32_t run_end = run.position + run.length;
        if (ends_here != nullptr && end < run_end) *ends_here = true;
        if (run.position >= end || run_end <= start) continue;
        const bool text = run.picture < 0 && !IsHelpControlRun(state, run);
        if (!have_left) {
            have_left = true;
            span.left = run.x - h;
            if (run.position < start && text)
                span.left += PrefixWidth(state, &state.paint, run, start - run.position);
        }
        // Each overlapping run overwrites the right edge, so the last one decides. For a text run
        // at position 10 of length 5 and the range 12 to 14, the left edge lies after two bytes
        // and the right edge after four. Pictures, tabs and newlines count with their whole width.
        if (text)
            span.right = run.x - h +
                         PrefixWidth(state, &state.paint, run, std::min(end, run_end) - run.position);
        else
            span.right = run.x - h + run.width;
    }
    if (!have_left) return {};
    return span;
}

void DrawHelpRun(HelpViewState& state, PaintContext* c, const HelpLine& line, const HelpRun& run,
                 int32_t top) {
    const int32_t x = run.x - state.h_pos;
    if (run.picture >= 0) {
        const auto& slots = state.pictures[state.Device()];
        if (size_t(run.picture) >= slots.size()) return;
        const HelpPictureSlot& slot = slots[size_t(run.picture)];
        if (slot.picture == nullptr || slot.width <= 0 || slot.height <= 0) return;
        BitBltRect(c, slot.picture->bitmap, x, top + line.ascent - slot.height, slot.width,
                   slot.height, 0, 0, slot.picture->width, slot.picture->height, 0);
        return;
    }
    if (IsHelpControlRun(state, run)) return;
    const HelpFontSlot& font = GetHelpStyleFont(state, run.style);
    SelectLogicalFont(c, font.attrs, kHelpFontId);
    const bool link = (state.tables.Style(run.style).flags & kHelpStyleLink) != 0;
    uint32_t color = kHelpTextColor;
    // Printed links keep the plain text colour and get no highlight band.
    if (link && !state.printing) {
        color = run.highlighted ? kHelpBackColor : kHelpLinkColor;
        if (run.highlighted)
            FillBand(c, x, top, x + run.width, top + line.height, kHelpHighlightBack);
    }
    const uint32_t old_color = SetTextColorRef(c, color);
    const int16_t old_mode = SetBackgroundMode(c, kBackgroundTransparent);
    // Runs in different fonts share one baseline: with a line ascent of 20 and a font ascent of 14
    // the text starts 6 pixels below the line's top.
    DrawTextAt(c, x, top + line.ascent - font.ascent, 0, nullptr,
               state.text.data() + run.position, run.length, nullptr);
    SetBackgroundMode(c, old_mode);
    SetTextColorRef(c, old_color);
}

void PaintHelpView(HelpViewState& state, PaintContext* c, int32_t sel_start, int32_t sel_end) {
    int32_t width = 0, height = 0;
    HelpWindowSize(state, &width, &height);
    SetTextColorRef(c, kHelpTextColor);
    SetBackColorRef(c, kHelpBackColor);
    int32_t bottom = 0;
    if (state.HasTopic()) {
        ForEachVisibleHelpLine(state, height, [&](size_t i, int32_t top) {
            const HelpLine& line = state.lines[i];
            FillBand(c, 0, top, width, top + line.height, kHelpBackColor);
            for (const HelpRun& run : line.runs) DrawHelpRun(state, c, line, run, top);
            bottom = top + line.height;
            return true;
        });
        const bool selection = sel_start != sel_end;
        // Inversion changes the pixels already there, so it has to follow the drawing.
        ForEachVisibleHelpLine(state, height, [&](size_t i, int32_t top) {
            const HelpLine& line = state.lines[i];
            const auto invert = [&](int32_t s, int32_t e) {
                const HelpSpan span = HelpRangeSpan(state, line, s, e);
                if (!span.Empty())
                    InvertRectTopDown(c, {span.left, top, span.right, top + line.height});
            };
            if (selection) {
                invert(sel_start, sel_end);
            } else {
                for (const HelpRange& hit : state.hits) invert(hit.start, hit.end);
            }
            return true;
        });
    }
    // Without a topic bottom is still 0, and the whole window is cleared.
    if (bottom < height) FillBand(c, 0, bottom, width, height, kHelpBackColor);
}

}  // namespace desktop
