/*
 * Translates between a view's scroll position and the positions of its two scroll bars. The update
 * functions compute a range, keep its factor and maximum in the edit screen and send it to the
 * refresh host; the scroll functions use those kept values to turn a bar position back into a left
 * edge or a new top, then repaint. While scroll_tracking is set the updates do nothing, so the
 * scale stays fixed until EndScrollEditWindow clears the flag.
 */
#include "engine/display/views/scroll_bars.h"

#include <algorithm>

#include "engine/display/edit_screen.h"
#include "engine/display/refresh_cycle.h"
#include "engine/display/rows/hex_view.h"
#include "engine/display/screen_host.h"
#include "engine/display/views/view_scroll.h"
#include "engine/display/views/window_top.h"
#include "engine/editing/refresh_flags.h"
#include "engine/storage/text_store.h"

namespace {

constexpr uint32_t kRowsMovedAndCursor = 0x1080;
// List views' horizontal bar: a fixed scale, 300 steps per inch of font resolution.
constexpr int32_t kListScrollRange = 8024;
constexpr int32_t kListStepsPerInch = 300;

// Returns null unless the view, its buffer and the buffer's text all exist, so callers that got a
// screen may follow those pointers without further checks.
EditScreen* ScreenOf(WindowRecord* w) {
    if (w == nullptr || w->current_view == nullptr || w->current_view->buffer == nullptr ||
        w->current_view->buffer->text == nullptr) {
        return nullptr;
    }
    return w->edit_screen;
}

// Horizontal font resolution in pixels per inch (1440 twips per inch).
int32_t FontResolutionX() {
    // With 15 twips per pixel, also the value used without a host, this gives 1440 / 15 = 96. The
    // lower limit of 1 prevents a division by zero.
    ScreenHost* host = CurrentScreenHost();
    const int32_t twips = host != nullptr ? std::max(host->Twips().exact_x, 1) : 15;
    return 1440 / twips;
}

void Send(WindowRecord* w, char bar, const ScrollBarRange& range) {
    // Without a refresh host nothing is sent, but callers have already kept the factor and maximum
    // in the screen.
    if (RefreshHost* host = CurrentRefreshHost()) host->SetScrollBar(w, bar, range);
}

void KeepVertical(EditScreen* s, const ScrollBarRange& r) {
    s->vertical_factor = r.factor;
    s->vertical_range = r.maximum;
}

void KeepHorizontal(EditScreen* s, const ScrollBarRange& r) {
    s->horizontal_factor = r.factor;
    s->horizontal_range = r.maximum;
}

// The bytes the top-of-file line counts as in byte mode (0 when it is not shown).
int32_t TopOfFileBytes(WindowRecord* w) {
    if (w->edit_screen->list_mode != 0 || !ShowsTopOfFileLine(w)) return 0;
    // Counts as at least one byte, so the line still has its own place on the bar when the record
    // length is 0.
    return std::max(w->current_view->buffer->text->record_length, 1);
}

void Repaint(WindowRecord* w) {
    RepaintEditWindow(w, false);
}

}  // namespace

void UpdateHorizontalScrollBar(WindowRecord* window, int32_t left, int32_t widest) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr || s->scroll_tracking) return;
    ScrollBarRange r;
    if (s->list_mode != 0) {
        r.maximum = kListScrollRange;
        r.page = 1;
        // At 96 pixels per inch, a left edge of 96 pixels becomes position 96 * 300 / 96 = 300.
        // ScrollEditWindowHorizontally reverses this scale.
        r.position = std::min(left * kListStepsPerInch / std::max(FontResolutionX(), 1),
                              kHorizontalPositionLimit);
    } else {
        r = HorizontalScrollBar(*s, left, widest, FontResolutionX());
    }
    KeepHorizontal(s, r);
    Send(window, 'H', r);
}

void UpdateVerticalScrollBar(WindowRecord* window) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr || s->scroll_tracking) return;
    ScrollBarRange r;
    bool line_mode = false;
    if (!VerticalScrollBarOf(window, &r, &line_mode)) return;
    // Kept so that ScrollEditWindowVertically knows whether a position is a line number or a
    // scaled byte offset.
    s->vertical_line_mode = line_mode;
    KeepVertical(s, r);
    Send(window, 'V', r);
}

void UpdateWindowScrollBars(WindowRecord* window, bool full) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr || s->scroll_tracking) return;
    const int32_t edge = WindowLeftEdge(window);
    // Fixed-pitch text scrolls by columns: an edge of 80 pixels with characters 8 wide is passed
    // as column 10. Proportional text and lists pass pixels.
    const bool columns = s->fixed_pitch && s->list_mode == 0;
    UpdateHorizontalScrollBar(window, columns ? edge / std::max(s->character_width, 1) : edge,
                              s->widest_line);
    if (full) UpdateVerticalScrollBar(window);
}

void UpdateHexVerticalScrollBar(WindowRecord* window, int64_t top, int32_t row_bytes) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr || s->scroll_tracking || s->visible_rows < 3) return;
    const int64_t size = window->current_view->buffer->text->size;
    const int64_t page = int64_t(s->row_count - 1) * row_bytes;
    // A page is one row less than the row count. With 21 rows of 16 bytes the page is 320, so 1000
    // bytes give a range of 16 + 1000 - 320 = 696. A top beyond that widens the range to include
    // it.
    ScrollBarRange r = ScaleScrollRange(std::max(row_bytes + size - page, top));
    r.page = int32_t(std::min<int64_t>(page, INT32_MAX));
    r.position = int32_t(top / r.factor);
    KeepVertical(s, r);
    Send(window, 'V', r);
}

void UpdateHexHorizontalScrollBar(WindowRecord* window, int32_t left, int32_t columns) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr || s->scroll_tracking || s->list_mode != 0) return;
    const int32_t page = s->visible_columns;
    // With 76 columns and 40 visible, the range to scale is 76 - 40 + 2 = 38, or the current left
    // column when that is larger. The position is then held to the scaled maximum.
    ScrollBarRange r = ScaleScrollRange(std::max<int64_t>(int64_t(columns) - page + 2, left));
    r.page = std::max(page / r.factor, 1);
    r.position = std::min(left / r.factor, r.maximum);
    KeepHorizontal(s, r);
    Send(window, 'H', r);
}

// The bar is sent its new position first, with the kept scale, and then the view follows.
// Depending on the view, the position means scaled hex columns, scaled columns or pixels of text,
// or the fixed list scale.
void ScrollEditWindowHorizontally(WindowRecord* window, int32_t pos) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr) return;
    PositionRecord* view = window->current_view;
    ScrollBarRange shown;
    shown.maximum = s->horizontal_range;
    shown.factor = s->horizontal_factor;
    shown.position = pos;
    Send(window, 'H', shown);
    if (view->buffer->hex_view) {
        ResolveViewTopLine(window);
        view->detached_left = std::max(pos, 0) * std::max(s->horizontal_factor, 1);
    } else if (s->list_mode == 0) {
        // Positions past the range are cut to it, and a negative one leaves the left edge as it
        // was, though the view is still marked and repainted.
        const int32_t limited = std::min(pos, s->horizontal_range);
        if (limited >= 0) {
            ResolveViewTopLine(window);
            const int64_t left = int64_t(limited) * std::max(s->horizontal_factor, 1);
            // Fixed-pitch views keep whole columns, as pixels.
            const int64_t pixels = s->fixed_pitch ? left * s->character_width : left;
            view->detached_left = int32_t(std::min<int64_t>(pixels, INT32_MAX));
        }
    } else {
        ResolveViewTopLine(window);
        view->detached_left = std::max(pos, 0) * FontResolutionX() / kListStepsPerInch;
    }
    RememberScrolledCursor(window);
    MarkViewRefresh(view, kRowsMovedAndCursor);
    Repaint(window);
}

void ScrollEditWindowVertically(WindowRecord* window, int32_t pos) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr) return;
    ScrollBarRange shown;
    shown.maximum = s->vertical_range;
    shown.factor = s->vertical_factor;
    shown.position = pos;
    Send(window, 'V', shown);
    const int64_t factor = std::max(s->vertical_factor, 1);
    // The maximum has its own case because pos * factor reaches only multiples of the factor and
    // could miss the end.
    if (pos >= s->vertical_range) {
        MoveWindowTop(window, 'B', -1);
    } else if (window->current_view->buffer->hex_view) {
        MoveWindowTop(window, 'S', int64_t(pos) * factor);
    } else if (s->vertical_line_mode) {
        MoveWindowTop(window, 'L', pos);
    } else {
        // The bar counts the top-of-file line as bytes ahead of the text, so they are taken off
        // again: position 2 with factor 100 and an 80-byte line gives offset 120. Position 0 then
        // gives a negative offset.
        MoveWindowTop(window, 'S', int64_t(pos) * factor - TopOfFileBytes(window));
    }
    Repaint(window);
}

void ScrollEditWindowDown(WindowRecord* window, int32_t n) {
    if (ScreenOf(window) == nullptr) return;
    MoveWindowTop(window, 'D', n);
    Repaint(window);
}

void ScrollEditWindowUp(WindowRecord* window, int32_t n) {
    if (ScreenOf(window) == nullptr) return;
    MoveWindowTop(window, 'U', n);
    Repaint(window);
}

void EndScrollEditWindow(WindowRecord* window) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr) return;
    MarkViewRefresh(window->current_view, kRowsMovedAndCursor);
    // Cleared before the repaint, so that bar updates made from then on are no longer held back.
    s->scroll_tracking = 0;
    Repaint(window);
}

void PlaceListFocusRow(WindowRecord* window) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr) return;
    PositionRecord* view = window->current_view;
    if (!IsTopDetached(view)) {
        s->focus_row = view->cursor_row;
        return;
    }
    const CursorPlace place = FindCursorInWindow(window);
    // A focus row of -1 stands for a cursor outside the rows that a detached window shows.
    s->focus_row = place.inside ? place.row : -1;
}
