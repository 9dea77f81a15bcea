/*
 * Draws list rows and the header above them as columns that share one set of widths.
 * PaintListColumns reads the widths from the screen's column stops, while DrawColumnHeaders writes
 * them from the header as it draws, so a changed header width moves the columns at the next row
 * paint. Both start at the text margin and step by ColumnGap, which keeps captions and columns
 * aligned.
 */
#include "engine/display/painting/list_columns.h"

#include <algorithm>
#include <cstring>

#include "engine/display/painting/compare_paint.h"
#include "engine/display/painting/frame_colors.h"
#include "engine/display/painting/view_border.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/text_geometry.h"

namespace engine {

namespace {

constexpr int32_t kCaptionGap = 3;  // pixels between a column's left edge and its caption

int32_t ColumnGap(const EditScreen& screen) {
    return HasColumnLines(screen) ? 1 : 0;
}

}  // namespace

bool DrawsListColumns(const EditScreen& screen) {
    return screen.list_mode != 0 && screen.column_stops != nullptr;
}

void PaintListColumns(PaintPass& pass, int32_t row) {
    EditScreen* s = pass.screen;
    PaintTarget& target = pass.target;
    const ScreenLine& n = NewImage(s, row);
    const int32_t top = RowTop(*s, row);
    const int32_t bottom = top + s->line_height;
    int32_t foreground = 0, background = 0xFFFFFF, font = 0;
    GetColorEntry(n.tail_color, &foreground, &background, &font);
    const bool lines = HasColumnLines(*s);
    int32_t left = s->text_margin;
    int32_t first = 0;
    for (int32_t m = 0;; ++m) {
        // For the text ab, tab, cd, column 0 ends at 2 and the next piece starts at 3. Two tabs in
        // a row give an empty piece.
        int32_t end = first;
        while (end < n.count && n.text[end] != '\t') ++end;
        // The last permitted stop takes all remaining text, further tabs included, so the loop
        // never reads past the stops.
        const bool last = end >= n.count || m + 1 >= kColumnStopCount;
        if (last) end = n.count;
        // With a text margin of 10, a stop of 50 and column lines, column 0 covers x 10 to 59, the
        // line is at 60 and column 1 starts at 61.
        int32_t right = left + (m < kColumnStopCount ? (*s->column_stops)[size_t(m)] : 0);
        if (last) right = std::max(right, s->width);
        const PaintRect clip{left, top, std::min(right, s->width), bottom};
        // A column without width or beyond the right edge draws nothing, but its text is still
        // stepped over.
        if (!clip.Empty()) {
            if (end > first) {
                target.DrawText(clip, left + n.x - s->text_margin, top, n.text + first,
                                end - first, foreground, background, 0, true);
            } else {
                target.FillRect(clip, background);
            }
        }
        if (lines && right < s->width) target.VerticalLine(right, top, bottom, kGreyLineRgb);
        if (last) break;
        first = end + 1;
        left = right + ColumnGap(*s);
    }
    // The last column reaches the right edge, so no tail is left to fill.
    pass.tail_painted[size_t(row)] = 1;
    pass.painted[size_t(row)] = 1;
}

void DrawColumnHeaders(EditScreen* screen, PaintTarget& target, const PaintRect& rect) {
    const ColumnHeaderList* headers = screen->column_headers;
    if (headers == nullptr || screen->list_mode == 0) return;
    const int32_t inset = BorderInset(screen->border_style);
    const PaintRect header{inset, inset, inset + screen->width, screen->top};
    // Leaving here also skips the update of the stops, so they change only when the header is
    // drawn.
    if (header.Empty() || rect.top >= header.bottom || rect.bottom <= header.top) return;
    target.FillRect(header, kButtonFaceRgb);
    int32_t left = screen->text_margin;
    for (int32_t m = 0; m < headers->count && m < kColumnStopCount; ++m) {
        const ColumnHeader& column = headers->columns[m];
        const PaintRect r{left, header.top, left + std::max(column.width, 0), header.bottom};
        if (!r.Empty()) {
            if (column.pressed) {
                DrawEdge(target, r, kShadowEdgeRgb, kLightEdgeRgb);
            } else {
                DrawEdge(target, r, kLightEdgeRgb, kDarkEdgeRgb);
                DrawEdge(target, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                         kButtonFaceRgb, kShadowEdgeRgb);
            }
            const int32_t shift = column.pressed ? 1 : 0;
            const PaintRect clip{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
            const int32_t length = int32_t(std::strlen(column.caption));
            if (!clip.Empty() && length > 0) {
                // Centers the caption: a 20 pixel header and a 14 pixel font give 3 pixels above
                // it. A font taller than the header starts at its top.
                const int32_t y = r.top + std::max(0, (r.bottom - r.top - screen->font_height) / 2);
                target.DrawText(clip, r.left + kCaptionGap + shift, y + shift,
                                reinterpret_cast<const uint8_t*>(column.caption), length,
                                kBlackRgb, kButtonFaceRgb, 0, false);
            }
        }
        SetColumnStop(screen, m, column.width);
        left = r.right + ColumnGap(*screen);
    }
}

}  // namespace engine
