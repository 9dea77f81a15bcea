/*
 * Works out which line a window's first row shows and moves that line apart from the cursor. An
 * attached view derives its top from the cursor line and cursor row; a detached one keeps a stored
 * byte point and its own left edge. Scrolling detaches the view first, moves the top, then stores
 * the point and a snapshot of the cursor. Later calls compare the cursor with that snapshot and
 * attach the view again, keeping the picture still where the cursor shows in it. The remaining
 * code converts between the cursor's column and its pixel x and steps off hidden lines.
 */
#include "engine/display/rows/window_top.h"

#include <algorithm>
#include <string>

#include "common/error_codes.h"
#include "engine/display/painting/compare_paint.h"
#include "engine/display/rows/hex_view.h"
#include "engine/display/rows/view_scroll.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/pixel_columns.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/refresh_flags.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"
#include "engine/storage/visible_lines.h"

namespace engine {

namespace {

// The masks share bits, so they are joined with |, not added: 0x1080 | 0x90 is 0x1090.
constexpr uint32_t kRowsMovedAndCursor = 0x1080;
constexpr uint32_t kCursorLineMoved = 0x90;
constexpr uint32_t kColumnChanged = 0x1020;

bool IsListView(const WindowRecord* w) {
    return w->edit_screen != nullptr && w->edit_screen->list_mode != 0;
}

// At least 1 even for a window without height, so the `rows - 1` used for paging and for the
// bottom is never negative.
int32_t VisibleRows(const WindowRecord* w) {
    const int32_t rows = w->edit_screen != nullptr ? w->edit_screen->visible_rows : w->text_rows;
    return std::max(rows, 1);
}

int32_t RowCount(const WindowRecord* w) {
    return w->edit_screen != nullptr ? w->edit_screen->row_count : w->text_rows + 1;
}

LinePosition LineZero(const TextStore& store) {
    LinePosition zero;
    InitPositionAtBufferStart(&zero, store);
    return zero;
}

// Accepts null, so callers can pass the view of a null window straight through.
bool HasText(const PositionRecord* view) {
    return view != nullptr && view->buffer != nullptr && view->buffer->text != nullptr;
}

// The top of an attached window: the line the cursor row's count of visible lines above the
// cursor line (the cursor line itself when fewer lines lie above it).
LinePosition AttachedTop(const PositionRecord* view) {
    const LinePosition cursor = LineOf(*view);
    LinePosition top = cursor;
    int32_t passed = 0;
    const int rc = MoveLinesVisible(TextCache(), StoreOf(view), &top, LineStep::kPrevious,
                                    view->cursor_row, &passed, VisibleMotion{});
    return rc == 0 ? top : cursor;
}

// Moves `line` n visible lines (negative: up); the visible rows passed, signed.
int32_t MoveVisible(const PositionRecord* view, LinePosition* line, int64_t n) {
    if (n == 0) return 0;
    // The distance is cut to what the line walk can count; `passed` then tells how far it really
    // went.
    const int32_t count = int32_t(std::min<int64_t>(n < 0 ? -n : n, INT32_MAX));
    int32_t passed = 0;
    MoveLinesVisible(TextCache(), StoreOf(view), line, n < 0 ? LineStep::kPrevious : LineStep::kNext,
                     count, &passed, VisibleMotion{});
    // The walk's result code is dropped, so callers recognise a short move only by comparing this
    // count with n.
    return passed;
}

// The cursor line's text as its row shows it, without a list line's flag character.
std::string ShownCursorLine(WindowRecord* window) {
    std::string text;
    CursorRowText(window, &text);
    return text;
}

// Amounts add up over calls while the anchor is replaced: down 3 and then up 1 adds 2 in all and
// leaves the anchor of the upward move. A move of 0 rows returns early and so keeps the earlier
// anchor.
void SetScrolled(WindowRecord* w, int32_t rows, int32_t anchor) {
    if (w->edit_screen == nullptr || rows == 0) return;
    w->edit_screen->scroll_amount += rows;
    w->edit_screen->scroll_anchor = anchor;
}

}  // namespace

bool ShowsTopOfFileLine(const WindowRecord* window) {
    return !IsListView(window) && IsEditorTextWindow(window) && TopOfFileLineShown();
}

// Offset and down count are written together or not at all; when the query fails the old point
// stays. This alone does not detach a view, since detached_left is untouched.
void StoreTopPoint(PositionRecord* view, const LinePosition& top) {
    int64_t offset = 0;
    int32_t down = 0;
    if (QueryPoint(TextCache(), &offset, &down, top, StoreOf(view)) < 0) return;
    view->top_point_offset = offset;
    view->top_point_down = down;
}

// Needs a window with a view and text; unlike the entry points below it does not check.
LinePosition WindowTopLine(WindowRecord* window) {
    const PositionRecord* view = window->current_view;
    if (!IsTopDetached(view)) return AttachedTop(view);
    // A near search over the window's rows first, towards the point.
    LinePosition line = LineOf(*view);
    // The search starts at the cursor line and must know which way the point lies: with the cursor
    // line at 4000 + 200, a point at 1000 gives -1 and one at 4200 or beyond gives 1.
    const int direction = view->top_point_offset < line.block_base + line.line_offset ? -1 : 1;
    if (GotoOffset(TextCache(), &line, StoreOf(view), view->top_point_offset,
                   view->top_point_down, VisibleRows(window), direction) < 0) {
        // `line` was handed to the failed search, so the cursor line is read afresh.
        return LineOf(*view);
    }
    return line;
}

int32_t WindowLeftEdge(const WindowRecord* window) {
    const PositionRecord* view = window->current_view;
    return IsTopDetached(view) ? view->detached_left : view->left_edge;
}

LinePosition FirstRowLine(WindowRecord* window) {
    PositionRecord* view = window->current_view;
    LinePosition top = WindowTopLine(window);
    TextStore& store = StoreOf(view);
    if (!ShowsTopOfFileLine(window) && SameLine(top, LineZero(store)) &&
        NextLine(TextCache(), &top, store) == 0 && IsTopDetached(view)) {
        StoreTopPoint(view, top);
    }
    return top;
}

// Detaches an attached view without changing what it shows; a view already detached is left alone.
void ResolveViewTopLine(WindowRecord* window) {
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    if (!HasText(view) || IsTopDetached(view)) return;
    if (view->buffer->hex_view) {
        view->top_point_offset = view->hex_top;
        view->top_point_down = 0;
        // Kept at 0 or more, because -1 is the value written when a view is attached again.
        view->detached_left = std::max(view->hex_left, 0);
        return;
    }
    // Comes first, because the top and the left edge below are taken from the cursor row and left
    // edge as the scroll leaves them.
    ScrollCursorIntoView(window, nullptr);
    StoreTopPoint(view, AttachedTop(view));
    view->detached_left = std::max(view->left_edge, 0);
    RememberScrolledCursor(window);
}

// Takes the baseline FollowMovedCursor compares with. The view pointer is part of it, so a
// snapshot taken for one view is not applied to another.
void RememberScrolledCursor(WindowRecord* window) {
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    if (!HasText(view) || window->edit_screen == nullptr || view->buffer->hex_view) return;
    EditScreen::ScrolledCursor& c = window->edit_screen->scrolled_cursor;
    c.view = view;
    c.block_base = view->block_base;
    c.block = view->block;
    c.line_offset = view->line_offset;
    c.line_index = view->line_index;
    c.column = view->column;
}

// Attaches a detached view once its cursor differs from the snapshot, be it only in the column.
// List and hex views are left detached here.
void FollowMovedCursor(WindowRecord* window) {
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    if (!HasText(view) || !IsTopDetached(view) || view->buffer->hex_view || IsListView(window) ||
        window->edit_screen == nullptr) {
        return;
    }
    const EditScreen::ScrolledCursor& c = window->edit_screen->scrolled_cursor;
    if (c.view != view) return;
    const bool moved = c.block_base != view->block_base || c.block != view->block ||
                       c.line_offset != view->line_offset || c.line_index != view->line_index ||
                       c.column != view->column;
    if (moved) UpdateCursorRow(window);
}

// Attaches the view again. With the cursor inside, its row and left edge are taken from the
// screen, so nothing jumps. Otherwise cursor_row keeps its earlier value and the rows are again
// counted back from the cursor line.
void UpdateCursorRow(WindowRecord* window) {
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    if (!HasText(view) || !IsTopDetached(view)) return;
    if (view->buffer->hex_view) {
        AttachHexTop(window);
        return;
    }
    const CursorPlace place = FindCursorInWindow(window);
    if (!place.inside) {
        if (IsListView(window)) {
            // An outside cursor in a list gets the column at the window's last pixel, and the list
            // keeps its horizontal position.
            SetCursorColumnFromX(window, window->edit_screen->width - 1);
            view->left_edge = view->detached_left;
        }
    } else if (place.row < VisibleRows(window)) {
        // The cursor keeps its place on the screen: its column is the one shown at its x.
        view->cursor_row = place.row;
        view->left_edge = view->detached_left;
    }
    MarkViewRefresh(view, kRowsMovedAndCursor);
    // Reset last: the cursor search and the column lookup above still need the detached top and
    // left edge.
    view->detached_left = -1;
}

// Brings the cursor to the window instead of the window to the cursor: it lands on the first row's
// line, so the rows stay as they are. The column is not changed.
void AttachCursorToFirstRow(WindowRecord* window) {
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    if (!HasText(view) || !IsTopDetached(view) || view->buffer->hex_view) return;
    LinePosition top = FirstRowLine(window);
    // The number of the line drawn there, where the blocks before it were counted already; a
    // line after blocks never read stays unnumbered rather than reading the file up to it.
    top.line_number = -1;
    ComputeLineNumber(TextCache(), &top, StoreOf(view), LineNumberMode::kNoRead, nullptr);
    SetLine(view, top);
    view->line_number = top.line_number;
    view->cursor_row = 0;
    view->left_edge = view->detached_left;
    view->detached_left = -1;
    if (OnLineZero(view)) LeaveTopLineFlag() = true;
    MarkViewRefresh(view, kRowsMovedAndCursor | kCursorLineMoved);
}

// n counts lines for U and D, is a byte offset for S and a line number for L, and is ignored for T
// and B. An unknown letter is refused before the view is looked at.
int MoveWindowTop(WindowRecord* window, char letter, int64_t n) {
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    if (std::string_view("UDTBSL").find(letter) == std::string_view::npos) {
        return kErrInvalidArgument;
    }
    if (!HasText(view)) return kErrNotAllowedOnObject;
    const int32_t rows = VisibleRows(window);
    // A negative n means a page that keeps one row in common: with 20 rows it moves 19. S and L
    // keep the negative value, which they handle themselves.
    if (n < 0 && letter != 'S' && letter != 'L') n = rows - 1;
    // Must precede FirstRowLine, so that the move starts from the top the window shows now. The
    // cursor stays on its line from here on.
    ResolveViewTopLine(window);
    if (view->buffer->hex_view) return MoveHexWindowTop(window, letter, n);

    BlockCache& cache = TextCache();
    TextStore& store = StoreOf(view);
    LinePosition top = FirstRowLine(window);
    switch (letter) {
        case 'B':
            GotoBottom(cache, &top, store);
            // Going up one less than the row count puts the last line on the last visible row.
            MoveVisible(view, &top, -(rows - 1));
            break;
        case 'D': {
            if (IsListView(window)) {
                // A list whose last line shows already stays.
                LinePosition last_row = top;
                if (MoveVisible(view, &last_row, rows - 1) < rows - 1) break;
                if (NextLine(cache, &last_row, store) != 0) break;
            }
            // Records the rows really passed, which near the end of the buffer can be fewer than
            // n.
            SetScrolled(window, MoveVisible(view, &top, n), RowCount(window));
            break;
        }
        case 'L':
            GotoLine(cache, int32_t(std::clamp<int64_t>(n, 0, INT32_MAX)), &top, store);
            break;
        case 'S': {
            if (n < 0 && ShowsTopOfFileLine(window)) {
                top = LineZero(store);  // byte -1 is the top-of-file line's
                break;
            }
            // Offsets outside the text are pulled to its ends, so a negative one means byte 0
            // where no top-of-file line shows.
            const int64_t offset = std::clamp<int64_t>(n, 0, store.size);
            const int direction = offset < top.block_base + top.line_offset ? -1 : 1;
            GotoOffset(cache, &top, store, offset, 0, rows, direction);
            break;
        }
        case 'T':
            top = LineZero(store);
            break;
        case 'U':
            // The count comes back negative, so scrolling up lowers scroll_amount.
            SetScrolled(window, MoveVisible(view, &top, -n), -1);
            break;
    }
    // The first row never shows line 0 where the top-of-file line is not shown.
    if (!ShowsTopOfFileLine(window) && SameLine(top, LineZero(store))) {
        NextLine(cache, &top, store);
    }
    StoreTopPoint(view, top);
    // Renewed on each move, because ResolveViewTopLine takes no snapshot when the view was
    // detached already.
    RememberScrolledCursor(window);
    MarkViewRefresh(view, kRowsMovedAndCursor);
    return 0;
}

// Callers must test `inside` first: a cursor cut off at the right edge returns with first_column
// and x already filled.
CursorPlace FindCursorInWindow(WindowRecord* window) {
    CursorPlace place;
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    const EditScreen* s = window != nullptr ? window->edit_screen : nullptr;
    if (!HasText(view) || s == nullptr || !s->width_table) return place;
    const LinePosition cursor = LineOf(*view);
    LinePosition line = FirstRowLine(window);
    int32_t row = 0;
    // Walks down from the first row. A cursor above the window is never met, so the walk ends at
    // the row count or at the end of the buffer.
    while (!SameLine(line, cursor)) {
        if (++row >= s->row_count || MoveVisible(view, &line, 1) != 1) return place;
    }
    const int32_t left = WindowLeftEdge(window);
    const std::string text = ShownCursorLine(window);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = int32_t(text.size());
    const RowCoding coding = CodingOfLine(bytes, length);
    if (s->fixed_pitch && s->list_mode == 0 && coding == RowCoding::kBytes) {
        const int32_t width = std::max(s->character_width, 1);
        // With a left edge of 80 and characters 8 wide the first column is 10; column 15 is then 5
        // columns in, at x = 40 plus the margin.
        const int32_t first = left / width;
        const int32_t column = view->column - first;
        // The partly shown column right of the last whole one still counts as inside.
        if (column < 0 || column > s->visible_columns) return place;
        place.first_column = first;
        place.x = column * width + s->text_margin;
    } else {
        int32_t start_x = 0;
        const int32_t first =
            ColumnAtPixel(*s, row, bytes, length, left, s->text_margin, &start_x, coding);
        if (view->column < first) return place;
        place.first_column = first;
        place.x = s->text_margin + TextSpanWidth(*s, bytes, length, 0, view->column, coding) - left;
        // Measured through the cursor's own character, so one that is only partly visible at the
        // right counts as outside.
        const int32_t end = s->text_margin +
                            TextSpanWidth(*s, bytes, length, 0, view->column + 1, coding) - left;
        if (end > s->width) return place;
    }
    place.row = row;
    place.y = RowTop(*s, row);
    place.inside = true;
    return place;
}

// Works on the cursor line whatever row x was taken from, using the left edge in force, detached
// or not.
void SetCursorColumnFromX(WindowRecord* window, int32_t x) {
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    const EditScreen* s = window != nullptr ? window->edit_screen : nullptr;
    if (!HasText(view) || s == nullptr || !s->width_table) return;
    MarkViewRefresh(view, kColumnChanged);
    const int32_t left = WindowLeftEdge(window);
    const std::string text = ShownCursorLine(window);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const RowCoding coding = CodingOfLine(bytes, int32_t(text.size()));
    if (s->fixed_pitch && s->list_mode == 0 && coding == RowCoding::kBytes) {
        const int32_t width = std::max(s->character_width, 1);
        // For x = 100, margin 4, width 8 and left edge 80 this is 12 + 10 = 22. The text's length
        // sets no limit here, so the column may lie past the line's end.
        view->column = std::max(0, (x - s->text_margin) / width + left / width);
        return;
    }
    int32_t start_x = 0;
    view->column = ColumnAtPixel(*s, view->cursor_row, bytes, int32_t(text.size()), left, x,
                                 &start_x, coding);
}

// Moves the cursor line of an attached view, but the top of a detached one, whose cursor stays
// where it is. Looks upwards first and only from the buffer's start downwards.
void MoveCursorOffHiddenLine(WindowRecord* window) {
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    if (!HasText(view) || view->buffer->hex_view) return;
    TextStore& store = StoreOf(view);
    BlockCache& cache = TextCache();
    if (store.hidden_lines > 0) {
        const bool detached = IsTopDetached(view);
        LinePosition line = detached ? WindowTopLine(window) : LineOf(*view);
        auto hidden = [&](const LinePosition& p) {
            const int64_t flags = QueryLineFlags(cache, p, store);
            // A negative result is an error, not flags; counting it as not hidden lets the loops
            // below end.
            return flags >= 0 && (flags & kLineHidden) != 0;
        };
        if (hidden(line)) {
            MarkViewRefresh(view, kCursorLineMoved);
            const LinePosition zero = LineZero(store);
            bool at_start = false;
            while (hidden(line)) {
                if (PrevLine(cache, &line, store) != 0) {
                    at_start = true;
                    break;
                }
            }
            // Line 0 is a place to stand only where the top-of-file line shows.
            if (!at_start && SameLine(line, zero) && !ShowsTopOfFileLine(window)) at_start = true;
            if (at_start) {
                line = zero;
                if (!ShowsTopOfFileLine(window)) NextLine(cache, &line, store);
                while (hidden(line) && NextLine(cache, &line, store) == 0) {
                }
            }
            if (detached) {
                StoreTopPoint(view, line);
            } else {
                // The old number belongs to the line just left, so it is cleared in both places.
                line.line_number = -1;
                SetLine(view, line);
                view->line_number = -1;
            }
        }
    }
    LimitRowToLineNumber(window);
}

}  // namespace engine
