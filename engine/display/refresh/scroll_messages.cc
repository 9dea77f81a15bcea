/*
 * Turns scroll bar positions and line steps into a new top or left edge of one window and repaints
 * that window at once. The thumb handlers first send the position back to the scroll bar, then
 * convert it from bar units by the screen's factor; vertical moves go through MoveWindowTop, while
 * horizontal ones write the view's detached left edge directly. Every path ends in Repaint, which
 * paints only if the buffer has refresh bits pending.
 */
#include "engine/display/refresh/scroll_messages.h"

#include <algorithm>

#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/rows/scroll_bars.h"
#include "engine/display/rows/view_scroll.h"
#include "engine/display/rows/window_top.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/refresh_host.h"
#include "engine/editing/refresh_flags.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

constexpr uint32_t kRowsMovedAndCursor = kRefreshRowsMoved | kRefreshPlaceCursor;

// Null for a window without a view, buffer or text, which the handlers take as nothing to scroll.
EditScreen* ScreenOf(WindowRecord* w) {
    if (w == nullptr || w->current_view == nullptr || w->current_view->buffer == nullptr ||
        w->current_view->buffer->text == nullptr) {
        return nullptr;
    }
    return w->edit_screen;
}

// The thumb stays where the user put it.
void Send(WindowRecord* w, char bar, const ScrollBarRange& range) {
    if (RefreshHost* host = CurrentRefreshHost()) host->SetScrollBar(w, bar, range);
}

// The bytes the top-of-file line counts as in byte mode (0 when it is not shown).
int32_t TopOfFileBytes(WindowRecord* w) {
    if (w->edit_screen->list_mode != 0 || !ShowsTopOfFileLine(w)) return 0;
    // A record length of 0 still counts as one byte, so a shown top-of-file line takes up at least
    // one position.
    return std::max(w->current_view->buffer->text->record_length, 1);
}

void Repaint(WindowRecord* w) {
    // Without force the text cursor is placed only if the window has the keyboard focus.
    RepaintEditWindow(w, false);
}

}  // namespace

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
        // In a hex view the left edge is a column: position 3 with factor 2 gives column 6.
        view->detached_left = std::max(pos, 0) * std::max(s->horizontal_factor, 1);
    } else if (s->list_mode == 0) {
        const int32_t limited = std::min(pos, s->horizontal_range);
        // A negative position leaves the left edge as it was, though the view is still marked and
        // repainted below.
        if (limited >= 0) {
            ResolveViewTopLine(window);
            // Computed in 64 bits and capped before it is stored. In a fixed-pitch view, position
            // 5 with factor 2 and characters 8 pixels wide gives 10 columns, stored as 80 pixels.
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
    // The end of the range asks for the bottom by letter, since position times factor need not
    // land exactly on the last page.
    if (pos >= s->vertical_range) {
        MoveWindowTop(window, 'B', -1);
    } else if (window->current_view->buffer->hex_view) {
        MoveWindowTop(window, 'S', int64_t(pos) * factor);
    } else if (s->vertical_line_mode) {
        MoveWindowTop(window, 'L', pos);
    } else {
        // Positions in byte mode include the top-of-file line, so its bytes come off to get a text
        // offset; the result is negative while that line is at the top.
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
    // Cleared before the repaint, because BuildHexRows leaves the scroll bars alone while tracking
    // is on.
    s->scroll_tracking = 0;
    Repaint(window);
}

}  // namespace engine
