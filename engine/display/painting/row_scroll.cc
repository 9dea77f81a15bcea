/*
 * Saves redrawing by moving pixels when a block of new row images equals previous images some rows
 * away. DetectWindowScroll picks the direction; the block functions start at a row next to the
 * scroll anchor, extend the match away from it, update the previous images and move the pixels.
 * Rows the move uncovered are then marked unknown, so that the comparison paints them.
 */
#include "engine/display/painting/row_scroll.h"

#include <algorithm>
#include <cstring>

#include "engine/display/painting/compare_paint.h"
#include "engine/display/screen/text_geometry.h"

namespace engine {

namespace {

ScreenLine& NewRowImage(EditScreen* screen, int32_t row) {
    return screen->new_rows.get()[row];
}
ScreenLine& PreviousRowImage(EditScreen* screen, int32_t row) {
    return screen->previous_rows.get()[row];
}
bool Same(EditScreen* screen, int32_t new_row, int32_t previous_row) {
    return SameRowImage(*screen, NewRowImage(screen, new_row),
                        PreviousRowImage(screen, previous_row));
}
// After the move the screen shows the new images of these rows: the previous ones follow.
void TakeNewImages(EditScreen* screen, int32_t first, int32_t last) {
    for (int32_t r = first; r <= last; ++r)
        CopyRowImage(NewRowImage(screen, r), &PreviousRowImage(screen, r));
}

// The text moved up by d rows: the block ending at the row above the anchor moves up.
void ScrollBlockUp(EditScreen* screen, PaintTarget& target, int32_t d, int32_t visible) {
    const int32_t e = screen->scroll_anchor - 1;
    if (e - d < 0 || e <= d || e >= visible || !Same(screen, e - d, e)) return;
    // With anchor 10 and d 1, e is 9 and new row 8 equals previous row 9. If the match runs up to
    // n 3 and i 4, rows 4 to 9 move to 3 to 8.
    int32_t n = e - d;
    int32_t i = e;
    while (n - 1 >= 0 && Same(screen, n - 1, i - 1)) --n, --i;
    // A block of a single row is not moved.
    if (e - d - n + 1 < 2) return;
    // Must come before InvalidateRowBand below, whose unknown marks this copy would otherwise
    // overwrite.
    TakeNewImages(screen, n, e - d);
    const int32_t lh = screen->line_height;
    const int32_t bottom = RowTop(*screen, e) + lh;
    const PaintRect rect{0, RowTop(*screen, i), screen->width, bottom};
    const PaintRect clip{0, 0, screen->width, bottom};
    const PaintRect uncovered = target.ScrollRect(rect, -d * lh, clip);
    if (!uncovered.Empty() && uncovered.top - d * lh < RowTop(*screen, e - d) + lh)
        InvalidateRowBand(screen, uncovered.top - d * lh, uncovered.bottom, screen->row_count);
}

// The text moved down by a rows: the block starting below the anchor moves down.
void ScrollBlockDown(EditScreen* screen, PaintTarget& target, int32_t a, int32_t visible) {
    const int32_t f = screen->scroll_anchor + 1;
    if (f + a >= visible || f >= visible || f < 0 || !Same(screen, f + a, f)) return;
    // With anchor 3 and a 2, f is 4 and new row 6 equals previous row 4. A match down to n 9 moves
    // rows 4 to 7 to 6 to 9.
    int32_t n = f + a;
    int32_t i = f;
    while (n + 1 < screen->row_count && Same(screen, n + 1, i + 1)) ++n, ++i;
    TakeNewImages(screen, f + a, n);
    const int32_t lh = screen->line_height;
    const int32_t bottom = RowTop(*screen, i + a) + lh;
    const PaintRect rect{0, RowTop(*screen, f), screen->width, bottom};
    const PaintRect clip{0, 0, screen->width, bottom};
    const PaintRect uncovered = target.ScrollRect(rect, a * lh, clip);
    if (!uncovered.Empty() && uncovered.bottom > RowTop(*screen, f + a) - a * lh)
        InvalidateRowBand(screen, uncovered.top, uncovered.bottom, screen->row_count);
}

}  // namespace

bool SameRowImage(const EditScreen& screen, const ScreenLine& n, const ScreenLine& p) {
    // Counts are compared first, so the byte comparisons below read the same length from both
    // rows. The row_flag is left out here and in CopyRowImage; CompareRowFrame handles it.
    if (n.count != p.count || n.x != p.x || n.picture_index != p.picture_index ||
        n.indent_x != p.indent_x || n.picture_left != p.picture_left ||
        n.tail_color != p.tail_color || n.picture != p.picture ||
        n.band_color != p.band_color)
        return false;
    if (std::memcmp(n.text, p.text, size_t(n.count)) != 0 ||
        std::memcmp(n.colors, p.colors, size_t(n.count)) != 0)
        return false;
    return screen.line_number_width == 0 ||
           std::memcmp(n.line_number, p.line_number, size_t(screen.line_number_width)) == 0;
}

void CopyRowImage(const ScreenLine& from, ScreenLine* to) {
    to->count = from.count;
    to->x = from.x;
    to->tail_color = from.tail_color;
    to->band_color = from.band_color;
    to->picture = from.picture;
    to->picture_index = from.picture_index;
    to->indent_x = from.indent_x;
    to->picture_left = from.picture_left;
    std::memcpy(to->line_number, from.line_number, sizeof to->line_number);
    // Bytes past count keep their old content, which SameRowImage never reads.
    std::memcpy(to->text, from.text, size_t(from.count));
    std::memcpy(to->colors, from.colors, size_t(from.count));
}

void InvalidateRowBand(EditScreen* screen, int32_t top, int32_t bottom, int32_t row_count) {
    const int32_t lh = std::max(screen->line_height, 1);
    const int32_t first = std::max((top - screen->top) / lh, 0);
    // A row that only begins at bottom is included: with the screen's top at 20, a height of 16
    // and a band from 36 to 52, rows 1 and 2 are marked.
    const int32_t end = std::min(row_count, (bottom - screen->top) / lh + 1);
    for (int32_t r = first; r < end; ++r) {
        ScreenLine& p = PreviousRowImage(screen, r);
        p.x = kUnknownRowX;
        // Differs from the flags 0 and 1, so CompareRowFrame sees a change for either.
        p.row_flag = -1;
        p.picture = -2;
        std::memset(p.line_number, 0, sizeof p.line_number);
    }
}

void DetectWindowScroll(EditScreen* screen, PaintTarget& target, int32_t row_count) {
    const int32_t amount = screen->scroll_amount;
    // Cleared even when nothing is moved below, so an old amount cannot reach a later paint.
    screen->scroll_amount = 0;
    if (screen->row_frames != kRowFramesNone || !WindowScrollingEnabled() || amount == 0) return;
    const int32_t visible = std::min(screen->visible_rows, row_count);
    if (amount > 0)
        ScrollBlockUp(screen, target, amount, visible);
    else
        ScrollBlockDown(screen, target, -amount, visible);
}

}  // namespace engine
