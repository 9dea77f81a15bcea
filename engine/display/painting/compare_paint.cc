#include "engine/display/painting/compare_paint.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/utf8.h"
#include "engine/display/painting/frame_colors.h"
#include "engine/display/painting/list_columns.h"
#include "engine/display/painting/paint_pass.h"
#include "engine/display/painting/picture_cells.h"
#include "engine/display/painting/row_frames.h"
#include "engine/display/painting/row_scroll.h"
#include "engine/display/painting/view_border.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/pixel_columns.h"
#include "engine/display/screen/text_geometry.h"

namespace engine {

namespace {

constexpr int32_t kItalicFont = 2;

struct Colors {
    int32_t foreground = 0;
    int32_t background = 0;
    int32_t font = 0;
};
Colors ColorsOf(int32_t index) {
    Colors c;
    GetColorEntry(index, &c.foreground, &c.background, &c.font);
    return c;
}

// The background a character of color `c` is drawn on in `line`: the band's on the cursor
// line's band where the character would lie on the plain text's background.
int32_t BackgroundIn(const ScreenLine& line, const Colors& c) {
    if (line.band_color <= 0 || c.background != ColorsOf(kColorText).background) {
        return c.background;
    }
    return ColorsOf(line.band_color).background;
}

// The font set draws runs in its own fonts when it has any and the plain font has equal
// widths (its columns then hold every variant's characters at the set's increments).
bool DrawsInSetFonts(const EditScreen& screen) {
    const FontSet* set = screen.font_set.get();
    if (set == nullptr || (set->flags & kFontSetEqualWidths) == 0) return false;
    return std::any_of(std::begin(set->fonts), std::end(set->fonts), [](int32_t f) { return f != 0; });
}

bool UsesItalic(const ScreenLine& n) {
    for (int32_t i = 0; i < n.count; ++i) {
        if (i == 0 || n.colors[i] != n.colors[i - 1]) {
            if (ColorsOf(n.colors[i]).font == kItalicFont) return true;
        }
    }
    return false;
}

bool SetReachesOutOfCells(const EditScreen& screen) {
    const FontSet* set = screen.font_set.get();
    return set != nullptr && (set->has_font_index2 != 0 || (set->flags & kFontSetHeightsDiffer));
}

// A draw fills its clip rectangle when the character cells do not cover the row's height, or
// when characters of another font may reach outside their cells.
bool FillsRuns(const EditScreen& screen) {
    return screen.line_height != screen.font_height || SetReachesOutOfCells(screen);
}

bool IsFramedFlatRow(const PaintPass& pass, int32_t row) {
    return pass.screen->row_frames == kRowFramesFlat && row == pass.framed_row;
}

// Rows that are always painted whole when anything in them changed: what a part of the row
// draws can reach into its neighbours, or lies over the whole row.
bool NeedsWholeRow(const PaintPass& pass, int32_t row) {
    const EditScreen& s = *pass.screen;
    return SetReachesOutOfCells(s) || s.overhang != 0 || DrawsListColumns(s) ||
           s.guide_column > 0 || IsFramedFlatRow(pass, row);
}

bool SameTextAndColors(const ScreenLine& n, const ScreenLine& p) {
    return n.count == p.count && std::memcmp(n.text, p.text, size_t(n.count)) == 0 &&
           std::memcmp(n.colors, p.colors, size_t(n.count)) == 0;
}

// The margin of the framed row under flat frames is drawn again once the row was painted: the
// frame runs through it.
bool ForceFramedMargin(const PaintPass& pass, int32_t row) {
    return IsFramedFlatRow(pass, row) && pass.painted[size_t(row)] != 0;
}

void PaintRange(PaintPass& pass, int32_t start, int32_t row, int32_t n, bool with_tail);
void PaintMargin(PaintPass& pass, int32_t row, bool force);

void PaintWholeRow(PaintPass& pass, int32_t row) {
    PaintRange(pass, 0, row, NewImage(pass.screen, row).count, true);
}

void PaintTailAlone(PaintPass& pass, int32_t row) {
    PaintRange(pass, NewImage(pass.screen, row).count, row, 0, true);
}

// Step e of the comparison: same header, different characters.
void PaintRowDifferences(PaintPass& pass, int32_t row) {
    const ScreenLine& n = NewImage(pass.screen, row);
    const ScreenLine& p = PreviousImage(pass.screen, row);
    const int32_t new_count = n.count;
    const int32_t old_count = p.count;
    const bool tail_differs = n.tail_color != p.tail_color;
    const int32_t common = std::min(new_count, old_count);
    int32_t span_first = -1, span_last = -1;
    for (int32_t k = 0; k < common; ++k) {
        if (n.text[k] != p.text[k]) {
            if (span_first >= 0)
                PaintRange(pass, span_first, row, span_last - span_first + 1, false);
            PaintRange(pass, k, row, new_count - k, true);
            return;
        }
        if (n.colors[k] != p.colors[k]) {
            if (span_first < 0) span_first = k;
            span_last = k;
        }
    }
    if (span_first >= 0) {
        PaintRange(pass, span_first, row, span_last - span_first + 1, false);
        // A shorter row must also clear what the previous one showed beyond its end; the span
        // may end before the new end, so the tail is painted on its own.
        if (new_count < old_count || (new_count == old_count && tail_differs))
            PaintTailAlone(pass, row);
    }
    if (new_count > old_count)
        PaintRange(pass, old_count, row, new_count - old_count, true);
    else if (span_first < 0)
        PaintTailAlone(pass, row);
}

void CompareRow(PaintPass& pass, int32_t row) {
    EditScreen* screen = pass.screen;
    if (screen->row_frames != kRowFramesNone)
        CompareRowFrame(pass, row);
    else
        PreviousImage(screen, row).row_flag = NewImage(screen, row).row_flag;
    ScreenLine& n = NewImage(screen, row);
    ScreenLine& p = PreviousImage(screen, row);
    if (n.x != p.x || n.picture_index != p.picture_index || n.indent_x != p.indent_x ||
        n.picture_left != p.picture_left || n.utf8 != p.utf8 ||
        n.band_color != p.band_color) {
        PaintWholeRow(pass, row);
        PaintMargin(pass, row, ForceFramedMargin(pass, row));
        return;
    }
    if (FontSet* set = screen->font_set.get()) set->has_font_index2 = UsesItalic(n) ? 1 : 0;
    if (NeedsWholeRow(pass, row)) {
        if (!SameTextAndColors(n, p) || n.tail_color != p.tail_color ||
            screen->painted_left_column != screen->left_column || n.picture != p.picture ||
            (screen->list_mode == 0 && n.margin_color != p.margin_color))
            PaintWholeRow(pass, row);
        PaintMargin(pass, row, ForceFramedMargin(pass, row));
        return;
    }
    if (SameTextAndColors(n, p)) {
        if (n.tail_color != p.tail_color) PaintTailAlone(pass, row);
    } else {
        PaintRowDifferences(pass, row);
    }
    PaintMargin(pass, row, false);
}

// The row's band from x 0 to the width; one pixel shorter with column lines (the line under
// the row is not part of it).
PaintRect FocusRect(const EditScreen& screen, int32_t row) {
    const int32_t top = RowTop(screen, row);
    return {0, top, screen.width, top + screen.line_height - (HasColumnLines(screen) ? 1 : 0)};
}

// True when it drew the line.
bool DrawGuideLine(EditScreen* screen, PaintTarget& target, int32_t row_count) {
    if (screen->guide_column <= 0 || row_count <= 0) return false;
    const int32_t first_x = NewImage(screen, 0).x;
    const int32_t x =
        first_x + screen->character_width * (screen->guide_column - screen->left_column) - 1;
    if (x < first_x) return false;
    target.VerticalLine(x, RowTop(*screen, 0), RowTop(*screen, row_count - 1) + screen->line_height,
                        kGreyLineRgb);
    return true;
}

// A UTF-8 run: each character at its first byte, spaced by the row's widths (a wide character
// takes its cells, the other bytes of a sequence nothing).
void DrawUtf8Run(PaintPass& pass, const ScreenLine& line, int32_t from, int32_t count,
                 const PaintRect& clip, int32_t x, int32_t top, const Colors& c, bool fill) {
    EditScreen* s = pass.screen;
    std::vector<int32_t> widths(static_cast<size_t>(count));
    ByteWidths(*s, line.text, line.count, from, count, RowCoding::kUtf8, widths.data());
    const bool set_font = DrawsInSetFonts(*s) && c.font != 0;
    const int32_t lean = set_font && c.font == kItalicFont ? s->font_set->italic_x_offset : 0;
    pass.target.DrawUtf8Text(clip, x + lean, top, line.text + from, count, widths.data(),
                             c.foreground, c.background, DrawsInSetFonts(*s) ? c.font : 0,
                             fill || set_font);
}

// Draws a run of one color at x; its width.
int32_t DrawRun(PaintPass& pass, const ScreenLine& line, int32_t from, int32_t to, int32_t x,
                int32_t top, int32_t bottom, bool fill) {
    EditScreen* s = pass.screen;
    Colors c = ColorsOf(line.colors[from]);
    c.background = BackgroundIn(line, c);
    const int32_t count = to - from;
    const RowCoding coding = CodingOfRow(line);
    const int32_t width = TextSpanWidth(*s, line.text, line.count, from, count, coding);
    const PaintRect clip{std::max(x, s->text_margin), top, x + width, bottom};
    if (clip.Empty()) return width;
    const FontSet* set = s->font_set.get();
    if (coding == RowCoding::kUtf8) {
        DrawUtf8Run(pass, line, from, count, clip, x, top, c, fill);
    } else if (DrawsInSetFonts(*s) && c.font != 0 && set->increments.size() >= size_t(count)) {
        // Another font of the set: its characters keep the plain font's columns, and italic
        // characters lean right by the set's offset. Always clipped and filled.
        const int32_t lean = c.font == kItalicFont ? set->italic_x_offset : 0;
        pass.target.DrawTextSpaced(clip, x + lean, top, line.text + from, count,
                                   set->increments.data(), c.foreground, c.background, c.font);
    } else {
        pass.target.DrawText(clip, x, top, line.text + from, count, c.foreground, c.background,
                             DrawsInSetFonts(*s) ? c.font : 0, fill);
    }
    return width;
}

void DrawBorder(const EditScreen& s, PaintTarget& target) {
    const int32_t inset = BorderInset(s.border_style);
    DrawViewBorder(target, s.border_style, s.width + 2 * inset, s.height + 2 * inset);
}

bool IsPictureList(const EditScreen& s) {
    return s.list_mode != 0 && s.list_picture.indent_step > 0;
}

// A picture-list row's picture, once per pass: a two-cell strip in the list's scaled size,
// centred in the row.
void DrawListPicture(PaintPass& pass, int32_t row) {
    EditScreen* s = pass.screen;
    const ScreenLine& n = NewImage(s, row);
    if (n.picture_index == 0 || pass.picture_drawn[size_t(row)]) return;
    pass.picture_drawn[size_t(row)] = 1;
    const int32_t top = RowTop(*s, row);
    const int32_t height = s->list_picture.height;
    const int32_t y = top + (s->line_height - height) / 2;
    DrawPictureStrip(pass.target, n.picture_index, n.indent_x - n.picture_left, y,
                     s->list_picture.cell_width, height, 0, 0, -1, -1);
}

// The screen now shows characters start .. start + n - 1 of the new image and its header.
void TakeDrawnImage(EditScreen* s, int32_t row, int32_t start, int32_t n) {
    const ScreenLine& line = NewImage(s, row);
    ScreenLine& previous = PreviousImage(s, row);
    std::memcpy(previous.text + start, line.text + start, size_t(n));
    std::memcpy(previous.colors + start, line.colors + start, size_t(n));
    previous.count = line.count;
    previous.x = line.x;
    previous.tail_color = line.tail_color;
    previous.utf8 = line.utf8;
    previous.band_color = line.band_color;
}

void PaintRange(PaintPass& pass, int32_t start, int32_t row, int32_t n, bool with_tail) {
    EditScreen* s = pass.screen;
    const ScreenLine& line = NewImage(s, row);
    ScreenLine& previous = PreviousImage(s, row);
    const int32_t top = RowTop(*s, row);
    const int32_t bottom = top + s->line_height;
    if (DrawsListColumns(*s)) {
        PaintListColumns(pass, row);
        TakeDrawnImage(s, row, 0, line.count);
    } else {
        const bool picture_list = IsPictureList(*s);
        if (picture_list && !pass.picture_drawn[size_t(row)]) {
            const PaintRect area{s->text_margin, top, line.x, bottom};
            if (!area.Empty())
                pass.target.FillRect(area, BackgroundIn(line, ColorsOf(line.tail_color)));
        }
        const bool fill = FillsRuns(*s);
        const RowCoding coding = CodingOfRow(line);
        int32_t end = start + n;
        if (coding == RowCoding::kUtf8) {
            // Whole characters only: a change inside a sequence repaints the sequence.
            while (start > 0 && start < line.count && IsUtf8Continuation(line.text[start])) --start;
            while (end > start && end < line.count && IsUtf8Continuation(line.text[end])) ++end;
        }
        int32_t x = line.x + TextSpanWidth(*s, line.text, line.count, 0, start, coding);
        for (int32_t i = start; i < end;) {
            int32_t j = i;
            while (j < end && line.colors[j] == line.colors[i]) ++j;
            // A color change inside a sequence: the character keeps its first byte's color.
            while (coding == RowCoding::kUtf8 && j < end && IsUtf8Continuation(line.text[j])) ++j;
            x += DrawRun(pass, line, i, j, x, top, bottom, fill);
            i = j;
        }
        if (with_tail && end >= line.count && !pass.tail_painted[size_t(row)]) {
            int32_t left = std::max(x, s->text_margin);
            if (picture_list && line.count == 0 && s->column_stops) left = 0;
            const PaintRect tail{left, top, s->width, bottom};
            if (!tail.Empty())
                pass.target.FillRect(tail, BackgroundIn(line, ColorsOf(line.tail_color)));
            pass.tail_painted[size_t(row)] = 1;
        }
        if (n > 0 || with_tail) pass.painted[size_t(row)] = 1;
        TakeDrawnImage(s, row, start, end - start);
    }
    DrawListPicture(pass, row);
    previous.picture_index = line.picture_index;
    previous.indent_x = line.indent_x;
    previous.picture_left = line.picture_left;
}

// The margin rectangle the line-number text fills: to the picture column, or to the text
// margin without one.
PaintRect NumberRect(const EditScreen& s, int32_t top) {
    const int32_t right = s.picture_width > 0 ? s.picture_column_x : s.text_margin;
    return {0, top, right, top + s.line_height};
}

void PaintMargin(PaintPass& pass, int32_t row, bool force) {
    EditScreen* s = pass.screen;
    PaintTarget& target = pass.target;
    ScreenLine& n = NewImage(s, row);
    ScreenLine& p = PreviousImage(s, row);
    const bool editor = s->list_mode == 0;
    const bool color_changed = editor && n.margin_color != p.margin_color;
    if (color_changed) force = true;
    const int32_t top = RowTop(*s, row);
    const Colors c = ColorsOf(n.margin_color);
    bool erased = false;
    uint8_t& drawn = pass.painted[size_t(row)];
    auto erase = [&] {
        EraseRowPictureArea(s, target, row);
        erased = true;
        drawn = 1;
    };
    auto fill_cell = [&](const PaintRect& cell) {
        target.FillRect(cell, c.background);
        drawn = 1;
    };
    if (s->line_number_width > 0) {
        if (s->painted_line_number_width == 0) force = true;
        if (force) erase();
        const size_t width = size_t(s->line_number_width);
        if (force || std::memcmp(n.line_number, p.line_number, width) != 0) {
            const uint8_t* text = reinterpret_cast<const uint8_t*>(n.line_number);
            target.DrawText(NumberRect(*s, top), s->line_number_gap, top, text,
                            s->line_number_width, c.foreground, c.background, 0, true);
            std::memcpy(p.line_number, n.line_number, sizeof p.line_number);
            drawn = 1;
        }
    }
    if (s->picture_width > 0) {
        const int32_t y = top + s->picture_y_offset;
        const PaintRect cell{s->picture_column_x, y, s->picture_column_x + s->picture_width,
                             y + s->picture_height};
        const bool no_numbers = editor && s->line_number_width == 0;
        if (n.picture != 0 && (n.picture != p.picture || force)) {
            if ((force && !erased) || no_numbers)
                erase();
            else
                fill_cell(cell);
            DrawPictureStrip(target, n.picture, cell.left, cell.top, s->picture_width,
                             s->picture_height, s->picture_shrink, s->picture_shrink,
                             s->picture_width, s->picture_height);
            p.picture = n.picture;
        } else if (n.picture == 0 && p.picture != 0) {
            if (no_numbers)
                erase();
            else if (!force)
                fill_cell(cell);
            else if (!erased)
                erase();
            p.picture = 0;
        } else if (force && !erased) {
            erase();
        }
    } else {
        if ((force || color_changed) && !erased) erase();
        p.picture = n.picture;
    }
    p.margin_color = n.margin_color;
}

}  // namespace

int32_t RowTop(const EditScreen& screen, int32_t row) {
    return screen.top + row * screen.line_height + screen.frame_offset;
}

void EraseRowPictureArea(EditScreen* screen, PaintTarget& target, int32_t row) {
    const ScreenLine& n = NewImage(screen, row);
    const int32_t right =
        n.picture_index != 0 ? n.indent_x + n.picture_left : screen->text_margin;
    const int32_t top = RowTop(*screen, row);
    const PaintRect band{0, top, right, top + screen->line_height};
    if (!band.Empty()) target.FillRect(band, ColorsOf(n.margin_color).background);
}

void ComparePaintRows(EditScreen* screen, int32_t row_count, PaintTarget& target) {
    if (!screen->new_rows || !screen->previous_rows) return;
    row_count = std::min(row_count, screen->row_count);
    target.ShowTextCursor(false);
    if (screen->painted_focus_row >= 0 && screen->painted_focus_row < screen->row_count) {
        target.ToggleFocusRect(FocusRect(*screen, screen->painted_focus_row));
        screen->painted_focus_row = -1;
    }
    DetectWindowScroll(screen, target, row_count);
    PaintPass pass(screen, target);
    for (int32_t row = 0; row < row_count; ++row) CompareRow(pass, row);
    const bool guide = DrawGuideLine(screen, target, row_count);
    // A flat frame lies on its row: whatever drew over the row (its text, its margin, the guide
    // line) is framed again. A three-dimensional frame is drawn again when a frame moved.
    const int32_t framed = pass.framed_row;
    const bool flat = screen->row_frames == kRowFramesFlat;
    if (framed >= 0 && ((flat && (pass.painted[size_t(framed)] || guide)) ||
                        (!flat && pass.any_changed)))
        DrawListFocusRect(screen, target, framed);
    // Rows and their margins are drawn from x 0: the border over them is drawn again.
    if (screen->border_style != 0 &&
        std::any_of(pass.painted.begin(), pass.painted.end(), [](uint8_t p) { return p != 0; }))
        DrawBorder(*screen, target);
    if (screen->focus_row >= 0 && screen->focus_row < row_count)
        target.ToggleFocusRect(FocusRect(*screen, screen->focus_row));
    screen->painted_focus_row = screen->focus_row < row_count ? screen->focus_row : -1;
    screen->painted_left_column = screen->left_column;
    screen->painted_line_number_width = screen->line_number_width;
    target.ShowTextCursor(true);
}

void EraseEditWindowMargins(EditScreen* screen, PaintTarget& target, int32_t color,
                            const PaintRect& rect, int32_t row_count) {
    if (rect.Empty()) return;
    target.ShowTextCursor(false);
    const int32_t background = ColorsOf(color).background;
    auto fill = [&](PaintRect r) {
        r.left = std::max(r.left, rect.left);
        r.top = std::max(r.top, rect.top);
        r.right = std::min(r.right, rect.right);
        r.bottom = std::min(r.bottom, rect.bottom);
        if (!r.Empty()) target.FillRect(r, background);
    };
    const int32_t rows_bottom = screen->top + row_count * screen->line_height;
    if (screen->row_frames == kRowFrames3D) {
        fill(rect);
    } else {
        fill({0, 0, screen->text_margin, screen->height});
        fill({0, 0, screen->width, screen->top});
    }
    fill({0, rows_bottom, screen->width, screen->height});
    InvalidateRowBand(screen, rect.top, rect.bottom, row_count);
    const int32_t lh = std::max(screen->line_height, 1);
    const int32_t first = std::max((rect.top - screen->top) / lh, 0);
    const int32_t end = std::min(row_count, (rect.bottom - screen->top) / lh + 1);
    for (int32_t r = first; r < end; ++r) {
        PreviousImage(screen, r).row_flag = -2;
        PreviousImage(screen, r).margin_color = -1;
    }
    if (screen->painted_focus_row >= first && screen->painted_focus_row < end)
        screen->painted_focus_row = -1;  // the rows under it are painted afresh
    screen->painted_line_number_width = 0;
    // The rows end at the inner width; what lies right of them up to the border is margin.
    const int32_t inset = BorderInset(screen->border_style);
    fill({screen->width, 0, screen->width + 2 * inset, screen->height + 2 * inset});
    DrawBorder(*screen, target);
    DrawColumnHeaders(screen, target, rect);
    target.ShowTextCursor(true);
}

void SetGuideLineColumn(EditScreen* screen, int32_t column) {
    screen->guide_column = screen->fixed_pitch != 0 && column > 0 ? column : 0;
}

}  // namespace engine
