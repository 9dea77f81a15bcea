/*
 * Repaints the parts of the edit window's rows that differ from what it shows. ComparePaintRows
 * takes each new row through CompareRow, which paints the whole row, some character ranges, the
 * tail behind the text or nothing, and then sees to the margin. PaintRowRange and PaintRowMargin
 * copy what they drew into the previous row, so the previous rows stand for the screen, and old
 * values must be read before painting. EraseEditWindowMargins spoils that record for the rows it
 * touches, so that their margins are painted again.
 */
#include "engine/display/compare_paint.h"

#include <algorithm>
#include <cstring>

#include "engine/display/colour_pool.h"
#include "engine/display/pixel_columns.h"
#include "engine/display/row_scroll.h"

namespace {

constexpr int32_t kGuideLineRgb = 0x808080;
constexpr int32_t kItalicFont = 2;

struct Colours {
    int32_t foreground = 0;
    int32_t background = 0;
    int32_t font = 0;
};
Colours ColoursOf(int32_t index) {
    Colours c;
    GetColorEntry(index, &c.foreground, &c.background, &c.font);
    return c;
}

ScreenLine& NewRow(EditScreen* screen, int32_t row) {
    return screen->new_rows.get()[row];
}
ScreenLine& PreviousRow(EditScreen* screen, int32_t row) {
    return screen->previous_rows.get()[row];
}

// The font is looked up just where the colour index changes, so a row in one colour costs one
// lookup.
bool UsesItalic(const ScreenLine& n) {
    for (int32_t i = 0; i < n.count; ++i) {
        if (i == 0 || n.colours[i] != n.colours[i - 1]) {
            if (ColoursOf(n.colours[i]).font == kItalicFont) return true;
        }
    }
    return false;
}

// A draw fills its clip rectangle when the character cells do not cover the row's height, or
// when characters of another font may reach outside their cells.
bool FillsRuns(const EditScreen& screen) {
    if (screen.line_height != screen.font_height) return true;
    const FontSet* set = screen.font_set.get();
    return set != nullptr && (set->has_font_index2 != 0 || (set->flags & kFontSetHeightsDiffer));
}

// Rows that are always painted whole when anything in them changed: what a part of the row
// draws can reach into its neighbours.
bool NeedsWholeRow(const EditScreen& screen) {
    const FontSet* set = screen.font_set.get();
    return (set != nullptr && (set->has_font_index2 != 0 || (set->flags & kFontSetHeightsDiffer))) ||
           screen.overhang != 0 || screen.guide_column > 0;
}

// The counts are compared first, so the byte comparisons stay within the characters both rows
// hold.
bool SameTextAndColours(const ScreenLine& n, const ScreenLine& p) {
    return n.count == p.count && std::memcmp(n.text, p.text, size_t(n.count)) == 0 &&
           std::memcmp(n.colours, p.colours, size_t(n.count)) == 0;
}

void PaintWholeRow(EditScreen* screen, PaintTarget& target, int32_t row) {
    PaintRowRange(screen, target, 0, row, NewRow(screen, row).count, true);
}

// Starting at the row's count with no characters skips the text loop: the fill begins at the
// text's right edge, and the row's header is still recorded as shown.
void PaintTailAlone(EditScreen* screen, PaintTarget& target, int32_t row) {
    PaintRowRange(screen, target, NewRow(screen, row).count, row, 0, true);
}

// Step e of the comparison: same header, different characters.
void PaintRowDifferences(EditScreen* screen, PaintTarget& target, int32_t row) {
    const ScreenLine& n = NewRow(screen, row);
    const ScreenLine& p = PreviousRow(screen, row);
    const int32_t new_count = n.count;
    // Count and tail colour are compared up front because PaintRowRange overwrites them in p; read
    // after the first paint, they would look unchanged.
    const int32_t old_count = p.count;
    const bool tail_differs = n.tail_colour != p.tail_colour;
    const int32_t common = std::min(new_count, old_count);
    int32_t span_first = -1, span_last = -1;
    for (int32_t k = 0; k < common; ++k) {
        if (n.text[k] != p.text[k]) {
            if (span_first >= 0)
                PaintRowRange(screen, target, span_first, row, span_last - span_first + 1, false);
            // From the first different character on, everything is painted through the tail, so
            // later differences need no search. A colour span found before it has just been
            // painted separately.
            PaintRowRange(screen, target, k, row, new_count - k, true);
            return;
        }
        if (n.colours[k] != p.colours[k]) {
            // One span covers the first to the last colour difference, equal characters between
            // them included: differences at 3 and 6 paint four characters from 3. If the row also
            // shrank from 12 to 10 characters, the tail is then painted from 10.
            if (span_first < 0) span_first = k;
            span_last = k;
        }
    }
    if (span_first >= 0) {
        PaintRowRange(screen, target, span_first, row, span_last - span_first + 1, false);
        // A shorter row must also clear what the previous one showed beyond its end; the span
        // may end before the new end, so the tail is painted on its own.
        if (new_count < old_count || (new_count == old_count && tail_differs))
            PaintTailAlone(screen, target, row);
    }
    // The common characters have equal text here. A longer row paints its added characters and the
    // tail; without a colour span, the remaining case is a shorter row, which needs just its tail.
    if (new_count > old_count)
        PaintRowRange(screen, target, old_count, row, new_count - old_count, true);
    else if (span_first < 0)
        PaintTailAlone(screen, target, row);
}

void CompareRow(EditScreen* screen, PaintTarget& target, int32_t row) {
    ScreenLine& n = NewRow(screen, row);
    ScreenLine& p = PreviousRow(screen, row);
    p.row_flag = n.row_flag;
    // These fields place the row's content, so a change can move characters that compare equal;
    // the row is painted whole without looking at its text.
    if (n.x != p.x || n.picture_index != p.picture_index || n.indent_x != p.indent_x ||
        n.picture_left != p.picture_left) {
        PaintWholeRow(screen, target, row);
        PaintRowMargin(screen, target, row, false);
        return;
    }
    // The font set is shared by the rows, so the flag is set for this row before NeedsWholeRow,
    // and FillsRuns during painting, read it.
    if (FontSet* set = screen->font_set.get()) set->has_font_index2 = UsesItalic(n) ? 1 : 0;
    if (NeedsWholeRow(*screen)) {
        // The picture and margin colour must be compared before PaintRowMargin below, which copies
        // them into the previous row.
        if (!SameTextAndColours(n, p) || n.tail_colour != p.tail_colour ||
            screen->painted_left_column != screen->left_column || n.picture != p.picture ||
            n.margin_colour != p.margin_colour)
            PaintWholeRow(screen, target, row);
        PaintRowMargin(screen, target, row, false);
        return;
    }
    if (SameTextAndColours(n, p)) {
        if (n.tail_colour != p.tail_colour) PaintTailAlone(screen, target, row);
    } else {
        PaintRowDifferences(screen, target, row);
    }
    PaintRowMargin(screen, target, row, false);
}

PaintRect RowRect(const EditScreen& screen, int32_t row) {
    const int32_t top = RowTop(screen, row);
    return {0, top, screen.width, top + screen.line_height};
}

void DrawGuideLine(EditScreen* screen, PaintTarget& target, int32_t row_count) {
    if (screen->guide_column <= 0 || row_count <= 0) return;
    const int32_t first_x = NewRow(screen, 0).x;
    // With the first row at x 20, characters 8 wide, guide column 81 and left column 1, the line
    // is at 20 + 8 * 80 - 1 = 659. A guide column at or left of the left column gives an x before
    // the text and is not drawn.
    const int32_t x =
        first_x + screen->character_width * (screen->guide_column - screen->left_column) - 1;
    if (x < first_x) return;
    target.VerticalLine(x, RowTop(*screen, 0), RowTop(*screen, row_count - 1) + screen->line_height,
                        kGuideLineRgb);
}

}  // namespace

int32_t RowTop(const EditScreen& screen, int32_t row) {
    return screen.top + row * screen.line_height + screen.frame_offset;
}

// Draws characters start to start + n, one DrawText per run of equal colour. The count and tail
// colour are recorded as shown even without with_tail, so a caller that leaves the tail out must
// paint it itself if either changed.
void PaintRowRange(EditScreen* screen, PaintTarget& target, int32_t start, int32_t row, int32_t n,
                   bool with_tail) {
    ScreenLine& line = NewRow(screen, row);
    ScreenLine& previous = PreviousRow(screen, row);
    const int32_t top = RowTop(*screen, row);
    const int32_t bottom = top + screen->line_height;
    const bool fill = FillsRuns(*screen);
    int32_t x = line.x + TextWidth(*screen, line.text, start);
    const int32_t end = start + n;
    for (int32_t i = start; i < end;) {
        int32_t j = i;
        while (j < end && line.colours[j] == line.colours[i]) ++j;
        const Colours c = ColoursOf(line.colours[i]);
        const int32_t width = TextWidth(*screen, line.text + i, j - i);
        // The clip keeps text out of the margin while the origin stays at x: a run at x 4, 30
        // wide, with a margin of 10 is clipped to 10 to 34 but still drawn from 4.
        const PaintRect clip{std::max(x, screen->text_margin), top, x + width, bottom};
        if (!clip.Empty())
            target.DrawText(clip, x, top, line.text + i, j - i, c.foreground, c.background, c.font,
                            fill);
        x += width;
        i = j;
    }
    if (with_tail && end >= line.count) {
        const PaintRect tail{std::max(x, screen->text_margin), top, screen->width, bottom};
        if (!tail.Empty()) target.FillRect(tail, ColoursOf(line.tail_colour).background);
    }
    // The screen now shows these characters and this header.
    std::memcpy(previous.text + start, line.text + start, size_t(n));
    std::memcpy(previous.colours + start, line.colours + start, size_t(n));
    previous.count = line.count;
    previous.x = line.x;
    previous.tail_colour = line.tail_colour;
    previous.picture_index = line.picture_index;
    previous.indent_x = line.indent_x;
    previous.picture_left = line.picture_left;
}

void PaintRowMargin(EditScreen* screen, PaintTarget& target, int32_t row, bool force) {
    ScreenLine& n = NewRow(screen, row);
    ScreenLine& p = PreviousRow(screen, row);
    // A changed margin colour forces a repaint even if the digits are equal; so does a line number
    // column that was absent at the last paint.
    if (n.margin_colour != p.margin_colour) force = true;
    const int32_t top = RowTop(*screen, row);
    const int32_t bottom = top + screen->line_height;
    const Colours c = ColoursOf(n.margin_colour);
    const PaintRect margin{0, top, screen->text_margin, bottom};
    if (screen->line_number_width > 0) {
        if (screen->painted_line_number_width == 0) force = true;
        const size_t width = size_t(screen->line_number_width);
        if (force || std::memcmp(n.line_number, p.line_number, width) != 0) {
            if (!margin.Empty()) target.FillRect(margin, c.background);
            const uint8_t* text = reinterpret_cast<const uint8_t*>(n.line_number);
            target.DrawText(margin, screen->line_number_gap, top, text,
                            screen->line_number_width, c.foreground, c.background, c.font, true);
            std::memcpy(p.line_number, n.line_number, sizeof p.line_number);
        }
    } else if (force && !margin.Empty()) {
        target.FillRect(margin, c.background);
    }
    p.picture = n.picture;
    p.margin_colour = n.margin_colour;
}

void ComparePaintRows(EditScreen* screen, int32_t row_count, PaintTarget& target) {
    if (!screen->new_rows || !screen->previous_rows) return;
    row_count = std::min(row_count, screen->row_count);
    target.ShowTextCursor(false);
    // Toggling the old focus rectangle a second time removes it, which has to happen before
    // scrolling and painting change the pixels under it.
    if (screen->painted_focus_row >= 0) {
        target.ToggleFocusRect(RowRect(*screen, screen->painted_focus_row));
        screen->painted_focus_row = -1;
    }
    DetectWindowScroll(screen, target, row_count);
    for (int32_t row = 0; row < row_count; ++row) CompareRow(screen, target, row);
    // Drawn after the rows, whose painting would cover it.
    DrawGuideLine(screen, target, row_count);
    if (screen->focus_row >= 0 && screen->focus_row < row_count)
        target.ToggleFocusRect(RowRect(*screen, screen->focus_row));
    screen->painted_focus_row = screen->focus_row < row_count ? screen->focus_row : -1;
    // Stored after the row loop, since CompareRow and PaintRowMargin test the values of the last
    // paint for each row.
    screen->painted_left_column = screen->left_column;
    screen->painted_line_number_width = screen->line_number_width;
    target.ShowTextCursor(true);
}

void EraseEditWindowMargins(EditScreen* screen, PaintTarget& target, int32_t colour,
                            const PaintRect& rect, int32_t row_count) {
    if (rect.Empty()) return;
    target.ShowTextCursor(false);
    const int32_t background = ColoursOf(colour).background;
    // Cuts each band to the given rectangle, so nothing outside it is filled.
    auto fill = [&](PaintRect r) {
        r.left = std::max(r.left, rect.left);
        r.top = std::max(r.top, rect.top);
        r.right = std::min(r.right, rect.right);
        r.bottom = std::min(r.bottom, rect.bottom);
        if (!r.Empty()) target.FillRect(r, background);
    };
    const int32_t rows_bottom = screen->top + row_count * screen->line_height;
    fill({0, 0, screen->text_margin, screen->height});
    fill({0, 0, screen->width, screen->top});
    fill({0, rows_bottom, screen->width, screen->height});
    InvalidateRowBand(screen, rect.top, rect.bottom, row_count);
    const int32_t lh = std::max(screen->line_height, 1);
    // With top 10 and height 20, a rectangle from 50 to 85 gives first 2 and end 4, so rows 2 and
    // 3. The limits keep the range within the painted rows.
    const int32_t first = std::max((rect.top - screen->top) / lh, 0);
    const int32_t end = std::min(row_count, (rect.bottom - screen->top) / lh + 1);
    for (int32_t r = first; r < end; ++r) {
        PreviousRow(screen, r).row_flag = -2;
        // Differs from a real colour index, so PaintRowMargin sees a change and fills the margin
        // again.
        PreviousRow(screen, r).margin_colour = -1;
    }
    if (screen->painted_focus_row >= first && screen->painted_focus_row < end)
        screen->painted_focus_row = -1;  // the rows under it are painted afresh
    // Makes the next paint redraw line numbers in each row it compares, even where the digits are
    // unchanged.
    screen->painted_line_number_width = 0;
    target.ShowTextCursor(true);
}

// Stores 0, meaning no guide line, for a variable-pitch font or a column below 1; DrawGuideLine
// multiplies columns by one character width, which needs a fixed pitch.
void SetGuideLineColumn(EditScreen* screen, int32_t column) {
    screen->guide_column = screen->fixed_pitch != 0 && column > 0 ? column : 0;
}
