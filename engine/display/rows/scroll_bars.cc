/*
 * Computes the range, page and position of a window's scroll bars for text, list and hex views.
 * Each update gets the screen record through one check, gives up while a thumb is dragged, stores
 * the factor and maximum in that record and then hands the range to the refresh host. The focus
 * row of list views is placed here too, from the cursor's row.
 */
#include "engine/display/rows/scroll_bars.h"

#include <algorithm>

#include "engine/display/rows/view_scroll.h"
#include "engine/display/rows/window_top.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/refresh_host.h"
#include "engine/display/screen/screen_host.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// List views' horizontal bar: a fixed scale (kListStepsPerInch).
constexpr int32_t kListScrollRange = 8024;

// A non-null result also vouches for the view, its buffer and the text store, which the callers
// then use without checking again.
EditScreen* ScreenOf(WindowRecord* w) {
    if (w == nullptr || w->current_view == nullptr || w->current_view->buffer == nullptr ||
        w->current_view->buffer->text == nullptr) {
        return nullptr;
    }
    return w->edit_screen;
}

void Send(WindowRecord* w, char bar, const ScrollBarRange& range) {
    // Without a host the bar is not sent, but the factor and range kept in the screen record are
    // still updated.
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

}  // namespace

int32_t FontResolutionX() {
    ScreenHost* host = CurrentScreenHost();
    const int32_t twips = host != nullptr ? std::max(host->Twips().exact_x, 1) : 15;
    // 15 twips per pixel, also the value used without a host, gives 1440 / 15 = 96 pixels per
    // inch.
    return 1440 / twips;
}

void UpdateHorizontalScrollBar(WindowRecord* window, int32_t left, int32_t widest) {
    EditScreen* s = ScreenOf(window);
    // Leaving during a drag also keeps the stored factor and range, so thumb positions go on
    // mapping by the same scale.
    if (s == nullptr || s->scroll_tracking) return;
    ScrollBarRange r;
    if (s->list_mode != 0) {
        r.maximum = kListScrollRange;
        r.page = 1;
        // At 96 pixels per inch a left edge of 48 pixels gives 48 * 300 / 96 = 150 steps.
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
    // With too few rows, or when the top's line number cannot be computed, the bar and the stored
    // mode stay as they were.
    if (!VerticalScrollBarOf(window, &r, &line_mode)) return;
    s->vertical_line_mode = line_mode;
    KeepVertical(s, r);
    Send(window, 'V', r);
}

void UpdateWindowScrollBars(WindowRecord* window, bool full) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr || s->scroll_tracking) return;
    const int32_t edge = WindowLeftEdge(window);
    const bool columns = s->fixed_pitch && s->list_mode == 0;
    // The edge is in pixels, and fixed-pitch editor views need columns: 80 pixels at a character
    // width of 8 give column 10.
    UpdateHorizontalScrollBar(window, columns ? edge / std::max(s->character_width, 1) : edge,
                              s->widest_line);
    if (full) UpdateVerticalScrollBar(window);
}

void UpdateHexVerticalScrollBar(WindowRecord* window, int64_t top, int32_t row_bytes) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr || s->scroll_tracking || s->visible_rows < 3) return;
    const int64_t size = window->current_view->buffer->text->size;
    const int64_t page = int64_t(s->row_count - 1) * row_bytes;
    // 1000 bytes in rows of 16 with a row count of 21 give a page of 320 and a range of 16 + 1000
    // - 320 = 696. A top beyond that extends the range, so the position stays inside it.
    ScrollBarRange r = ScaleScrollRange(std::max(row_bytes + size - page, top));
    r.page = int32_t(std::min<int64_t>(page, INT32_MAX));
    // A range of 100000 gets factor 4, so top 50000 is sent as position 12500.
    r.position = int32_t(top / r.factor);
    KeepVertical(s, r);
    Send(window, 'V', r);
}

void UpdateHexHorizontalScrollBar(WindowRecord* window, int32_t left, int32_t columns) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr || s->scroll_tracking || s->list_mode != 0) return;
    const int32_t page = s->visible_columns;
    ScrollBarRange r = ScaleScrollRange(std::max<int64_t>(int64_t(columns) - page + 2, left));
    // A large factor could divide the page down to 0; it stays at least 1.
    r.page = std::max(page / r.factor, 1);
    r.position = std::min(left / r.factor, r.maximum);
    KeepHorizontal(s, r);
    Send(window, 'H', r);
}

void PlaceListFocusRow(WindowRecord* window) {
    EditScreen* s = ScreenOf(window);
    if (s == nullptr) return;
    PositionRecord* view = window->current_view;
    // The view's cursor row holds only while the top follows the cursor; for a detached top the
    // row has to be looked up, and -1 removes the rectangle.
    if (!IsTopDetached(view)) {
        s->focus_row = view->cursor_row;
        return;
    }
    const CursorPlace place = FindCursorInWindow(window);
    s->focus_row = place.inside ? place.row : -1;
}

}  // namespace engine
