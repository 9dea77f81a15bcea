/*
 * Finds where a window's cursor shows and either puts the text cursor there or colors the cell
 * under it in the row images. Both entry points sort views the same way: hex views are located per
 * pane, detached views by searching the rows shown, and attached views by the stored cursor row. A
 * missing screen, view or buffer ends either of them without effect.
 */
#include "engine/display/views/cursor_placement.h"

#include "engine/display/painting/compare_paint.h"
#include "engine/display/rows/hex_view.h"
#include "engine/display/rows/view_scroll.h"
#include "engine/display/rows/window_rows.h"
#include "engine/display/rows/window_top.h"
#include "engine/display/screen/screen_line_image.h"
#include "engine/display/screen/text_cursor.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/cursor_shape.h"
#include "engine/editing/settings/default_options.h"

namespace engine {

namespace {

// Colors the cell of the cursor's byte in the given pane, and in the digit pane both digits.
void MarkHexCell(WindowRecord* window, uint8_t pane, bool both_digits) {
    // A negative y means that the pane has no visible place for the cursor, so nothing is colored.
    const HexCursorPlace place = LocateHexCursor(window, pane, false);
    if (place.y < 0) return;
    EditScreen* screen = window->edit_screen;
    // Image cells count from the left edge shown: column 12 with left 10 is cell 2, and the second
    // digit is cell 3.
    SetCellColor(screen, place.column - place.left, place.row, kColorCursorCell);
    if (both_digits && pane == kHexDigitPane) {
        SetCellColor(screen, place.column - place.left + 1, place.row, kColorCursorCell);
    }
}

uint8_t MirrorPane(const PositionRecord* view) {
    return view->hex_pane == kHexDigitPane ? kHexCharacterPane : kHexDigitPane;
}

// RefreshCursorShape takes no window, so this one is made current just for that call. The previous
// window must be put back before returning.
void RecreateCursorAt(WindowRecord* window, int32_t x, int32_t y) {
    WindowRecord* const current = CurrentWindow();
    SetCurrentWindow(window);
    RefreshCursorShape();
    SetCurrentWindow(current);
    MoveTextCursor(window->edit_screen, x, y);
}

}  // namespace

void MarkInactiveCursorCell(WindowRecord* window) {
    EditScreen* screen = window != nullptr ? window->edit_screen : nullptr;
    const PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    if (screen == nullptr || view == nullptr || view->buffer == nullptr) return;
    if (!(Options().flag_byte & kFlagCursorColor) || screen->list_mode != 0) return;
    if (view->buffer->hex_view) {
        MarkHexCell(window, view->hex_pane, false);
        MarkHexCell(window, MirrorPane(view), false);
        return;
    }
    if (IsTopDetached(view)) {
        const CursorPlace place = FindCursorInWindow(window);
        if (place.inside) {
            SetCellColor(screen, view->column - place.first_column, place.row, kColorCursorCell);
        }
        return;
    }
    // A negative result means there is no first column to count from, and the row stays uncolored.
    const int32_t first = FirstVisibleColumn(*screen, view);
    if (first < 0) return;
    SetCellColor(screen, view->column - first, view->cursor_row, kColorCursorCell);
}

void PlaceTextCursor(WindowRecord* window) {
    EditScreen* screen = window != nullptr ? window->edit_screen : nullptr;
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    if (screen == nullptr || view == nullptr || view->buffer == nullptr) return;
    if (view->buffer->hex_view) {
        const HexCursorPlace place = LocateHexCursor(window, view->hex_pane, false);
        if (place.y >= 0) {
            RecreateCursorAt(window, place.x, place.y);
        } else {
            DestroyTextCursor(screen);
        }
        // This runs even when the cursor was destroyed above, since MarkHexCell checks the other
        // pane's visibility by itself.
        MarkHexCell(window, MirrorPane(view), true);
        return;
    }
    if (IsTopDetached(view)) {
        const CursorPlace place = FindCursorInWindow(window);
        if (place.inside) {
            RecreateCursorAt(window, place.x, place.y);
        } else {
            DestroyTextCursor(screen);
        }
        return;
    }
    int32_t x = 0;
    // The scroll has to come first because it supplies the x used for the cursor.
    ScrollCursorIntoView(window, &x);
    RecreateCursorAt(window, x, RowTop(*screen, view->cursor_row));
}

}  // namespace engine
