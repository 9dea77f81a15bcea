#include "engine/display/rows/view_scroll.h"

#include <algorithm>
#include <string>

#include "common/error_codes.h"
#include "engine/display/rows/window_rows.h"
#include "engine/display/rows/window_top.h"
#include "engine/display/screen/pixel_columns.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"
#include "engine/storage/visible_lines.h"

namespace engine {

namespace {

// Proportional views keep the cursor column below this.
constexpr int32_t kMaxPixelColumn = 0x2000000;
// Columns of the cursor line read past the cursor: the character at the cursor whole, with any
// marks that go with it.
constexpr int64_t kCursorSlack = 64;
// Marked when the rows moved: every row is rebuilt and the cursor placed again.
constexpr uint32_t kRowsMovedAndCursor = 0x1080;

bool Centres() {
    return Scrolling().style == 'C';
}

// Fixed pitch: whole columns; returns the cursor's x.
int32_t ScrollColumns(const EditScreen& s, PositionRecord* view) {
    const int32_t width = s.character_width;
    const int32_t columns = s.visible_columns;
    const int32_t column = view->column;
    int32_t left = width > 0 ? view->left_edge / width : 0;
    if (column < left) {
        left = Centres() ? std::max(0, column - columns / 2) : column;
    } else if (column + 1 - left - columns > 0) {
        left = Centres() ? column + 1 - columns / 2 : column - columns + 1;
    }
    if (left * width != view->left_edge) {
        view->left_edge = left * width;
        MarkViewRefresh(view, kRowsMovedAndCursor);
    }
    return (column - left) * width + s.text_margin;
}

// Other views, and UTF-8 cursor lines: pixels of the cursor line as it is shown; returns the
// cursor's x. A fixed-pitch view keeps its left edge on whole cells (`cell`), so the byte rows
// around the line keep their columns.
int32_t ScrollPixels(const EditScreen& s, PositionRecord* view, const std::string& line,
                     RowCoding coding, int32_t cell) {
    view->column = std::min(view->column, kMaxPixelColumn);
    const auto* text = reinterpret_cast<const uint8_t*>(line.data());
    const int32_t length = int32_t(line.size());
    const bool editor = s.list_mode == 0;
    const int32_t x0 = TextSpanWidth(s, text, length, 0, view->column, coding);
    int32_t left = view->left_edge;
    if (x0 < left) {
        left = Centres() && editor ? std::max(0, x0 - (s.width - s.text_margin) / 2) : x0;
        left -= left % cell;
    } else {
        const int32_t x1 = TextSpanWidth(s, text, length, 0, view->column + 1, coding);
        const int32_t e = s.text_margin + x1 - s.width - left;
        if (e > 0) {
            const int32_t centred = s.text_margin + x1 - (s.width - s.text_margin) / 2;
            if (Centres() && editor) {
                left = centred >= 0 ? centred : left + e;
            } else {
                left += e;
            }
            left += (cell - left % cell) % cell;
        }
    }
    if (left != view->left_edge) {
        view->left_edge = left;
        MarkViewRefresh(view, kRowsMovedAndCursor);
    }
    return s.text_margin + x0 - left;
}

}  // namespace

int CursorRowText(WindowRecord* window, std::string* text) {
    WindowRecord* const current = CurrentWindow();
    SetCurrentWindow(window);
    const int rc = GetCursorLineDisplayText(text);
    SetCurrentWindow(current);
    if (rc < 0) {
        text->clear();
        return rc;
    }
    // A list line's first byte is its flag, which the row does not show.
    if (window->edit_screen != nullptr && window->edit_screen->list_mode != 0 && !text->empty()) {
        text->erase(0, 1);
    }
    return 0;
}

void ScrollCursorIntoView(WindowRecord* window, int32_t* cursor_x) {
    if (window == nullptr || window->current_view == nullptr) return;
    const EditScreen* s = window->edit_screen;
    if (s == nullptr || !s->width_table) return;
    PositionRecord* view = window->current_view;
    const bool columns = s->fixed_pitch && s->list_mode == 0;
    std::string line;
    RowCoding coding = RowCoding::kBytes;
    if (s->list_mode != 0) {
        CursorRowText(window, &line);
        coding = CodingOfLine(reinterpret_cast<const uint8_t*>(line.data()), int64_t(line.size()));
    } else {
        // The cursor's place needs the line up to just past the cursor (a character there
        // whole), and a fixed-pitch line of bytes none of it: a long line is not expanded
        // whole at every key.
        WindowRecord* const current = CurrentWindow();
        SetCurrentWindow(window);
        const int64_t wanted = int64_t(std::min(view->column, kMaxPixelColumn)) + kCursorSlack;
        if (GetCursorLineDisplayStart(wanted, columns, &line, &coding) < 0) line.clear();
        SetCurrentWindow(current);
    }
    const int32_t x =
        columns && coding == RowCoding::kBytes
            ? ScrollColumns(*s, view)
            : ScrollPixels(*s, view, line, coding, columns ? std::max(s->character_width, 1) : 1);
    if (cursor_x != nullptr) *cursor_x = x;
}

ScrollBarRange ScaleScrollRange(int64_t range) {
    ScrollBarRange r;
    if (range > kScrollRangeLimit) {
        r.factor = int32_t(range / kScrollRangeLimit + 1);
        range = range / r.factor + 1;
    }
    r.maximum = int32_t(range);
    return r;
}

ScrollBarRange HorizontalScrollBar(const EditScreen& s, int32_t left, int32_t widest,
                                   int32_t font_resolution_x) {
    int64_t range = 0;
    int32_t page = 0;
    if (s.fixed_pitch) {
        page = s.visible_columns;
        range = int64_t(widest) - page + 2;
    } else {
        page = s.width - s.text_margin;
        range = int64_t(widest) + std::max(font_resolution_x / 2, 2 * s.character_width) - page;
    }
    range = std::max<int64_t>(range, left);
    ScrollBarRange r = ScaleScrollRange(range);
    // The page and the position count in the range's scaled steps, so that the slider's size
    // and place are those of the visible part of the line, however long it is.
    r.page = std::max(page / r.factor, 1);
    r.position = std::min(left / r.factor, r.maximum);
    return r;
}

bool UsesLineScrollMode(int64_t size, bool hidden_lines, int32_t last_line) {
    if (size <= kLineModeBytes || hidden_lines) return true;
    return last_line >= 0 && last_line < kScrollRangeLimit;
}

ScrollBarRange LineModeScrollBar(int32_t top_line, int32_t last_line, int32_t visible_rows,
                                 bool top_of_file_shown) {
    ScrollBarRange r;
    r.minimum = top_of_file_shown ? 0 : 1;
    r.maximum = std::max(last_line - visible_rows + 1, top_line);
    r.position = top_line;
    r.page = visible_rows;
    return r;
}

ScrollBarRange ByteModeScrollBar(int64_t top_offset, int64_t size, int32_t visible_rows,
                                 int32_t top_of_file_bytes) {
    const int64_t c = top_of_file_bytes;
    const int64_t range = std::max(size + c - visible_rows + 1, top_offset + c);
    ScrollBarRange r = ScaleScrollRange(range);
    r.position = int32_t((top_offset + c) / r.factor);
    r.page = visible_rows;
    return r;
}

bool VerticalScrollBarOf(WindowRecord* window, ScrollBarRange* range, bool* line_mode) {
    const EditScreen* s = window->edit_screen;
    PositionRecord* view = window->current_view;
    if (s == nullptr || view == nullptr || view->buffer == nullptr ||
        view->buffer->text == nullptr || s->visible_rows < 3) {
        return false;
    }
    TextStore& store = *view->buffer->text;
    BlockCache& cache = TextCache();
    LinePosition top = FirstRowLine(window);
    const bool top_of_file = ShowsTopOfFileLine(window);
    const bool hidden = store.hidden_lines > 0;
    // Counting the lines of a large buffer would read all of it: only small ones are counted.
    int32_t last = -1;
    if (store.size <= kLineModeBytes || hidden) {
        LinePosition p = top;
        if (CountLines(cache, &p, store, &last) != 0) last = -1;
    }
    *line_mode = UsesLineScrollMode(store.size, hidden, last);
    if (*line_mode) {
        top.line_number = -1;
        if (ComputeLineNumber(cache, &top, store, LineNumberMode::kRead, nullptr) != 0) {
            return false;
        }
        *range = LineModeScrollBar(top.line_number, last, s->visible_rows, top_of_file);
        if (hidden) {
            // Hidden lines take no row: the last top is the line whose page ends at the end.
            LinePosition last_top = top;
            int32_t passed = 0;
            if (GotoBottom(cache, &last_top, store) == 0) {
                MoveLinesVisible(cache, store, &last_top, LineStep::kPrevious,
                                 s->visible_rows - 1, &passed, VisibleMotion{});
                last_top.line_number = -1;
                if (ComputeLineNumber(cache, &last_top, store, LineNumberMode::kRead, nullptr) ==
                    0) {
                    range->maximum = std::max(last_top.line_number, top.line_number);
                }
            }
        }
    } else {
        const int32_t c = top_of_file ? std::max(store.record_length, 1) : 0;
        *range = ByteModeScrollBar(top.block_base + top.line_offset, store.size, s->visible_rows,
                                   c);
    }
    return true;
}

}  // namespace engine
