/*
 * Keeps one window-system cursor per screen and decides where it belongs in a window. The create
 * functions work out a size and a vertical offset and leave the replacement to MakeCursor, which
 * reuses the position last stored by MoveTextCursor. PlaceTextCursor joins the two for hex,
 * detached and attached views, while MarkInactiveCursorCell only colors cells. The flag
 * cursor_exists guards the host calls that move or destroy the cursor.
 */
#include "engine/display/views/text_cursor.h"

#include "engine/display/painting/compare_paint.h"
#include "engine/display/rows/hex_view.h"
#include "engine/display/rows/screen_line_image.h"
#include "engine/display/rows/window_rows.h"
#include "engine/display/screen_host.h"
#include "engine/display/views/view_scroll.h"
#include "engine/display/views/window_top.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/cursor_shape.h"
#include "engine/editing/settings/default_options.h"

namespace {

// The default cursor width in twips.
constexpr int32_t kDefaultCursorTwips = 35;

// The old cursor is destroyed before the new one is requested. If the host can't create it,
// cursor_exists stays 0, and later moves only store their position.
void MakeCursor(EditScreen* screen, int32_t width, int32_t height, bool halftone) {
    ScreenHost* host = CurrentScreenHost();
    if (host == nullptr || !screen->new_rows) return;
    DestroyTextCursor(screen);
    if (!host->CreateCursor(screen->window, width, height,
                            halftone ? kCursorHalftone : kCursorSolid)) {
        return;
    }
    screen->cursor_exists = 1;
    // Moved before it is shown, so that it doesn't appear first at another place.
    host->MoveCursor(screen->window, screen->cursor_x, screen->cursor_y + screen->cursor_y_offset);
    if (host->PaintInProgress(screen->window)) {
        ++screen->cursor_hide_count;
    } else {
        host->ShowCursor(screen->window, true);
    }
}

}  // namespace

void CreateTextCursor(EditScreen* screen, int32_t width, bool halftone) {
    ScreenHost* host = CurrentScreenHost();
    if (host == nullptr || !screen->new_rows) return;
    if (width == 0) {
        if (screen->default_cursor_width == 0) {
            // At 15 twips per pixel this is 35 / 15 = 2 pixels. The result is kept in the screen,
            // so a later change of the twips doesn't alter a width already worked out.
            const int32_t twips = host->Twips().layout_x;
            screen->default_cursor_width = twips > 0 ? kDefaultCursorTwips / twips : 1;
        }
        width = screen->default_cursor_width;
    }
    // Clears the offset a block cursor may have left, which would push this full-height cursor
    // below its row.
    screen->cursor_y_offset = 0;
    MakeCursor(screen, width, screen->line_height, halftone);
}

void CreateBlockCursor(EditScreen* screen, int32_t from, int32_t to, bool halftone) {
    if (!screen->new_rows) return;
    const int32_t row = screen->line_height;
    // Both ends belong to the band, hence the + 1. For a row 20 pixels high, 500 to 999 gives a
    // height of 500 * 20 / 1000 = 10 and an offset of 10, the lower half.
    int32_t height = (to - from + 1) * row / 1000;
    if (height <= 0 || height > row) height = row;
    screen->cursor_y_offset = from * row / 1000;
    MakeCursor(screen, screen->character_width, height, halftone);
}

void MoveTextCursor(EditScreen* screen, int32_t x, int32_t y) {
    // Stored before the checks, so a move made while no cursor exists still decides where the next
    // one appears. A negative y is stored too, but the system cursor is not moved.
    screen->cursor_x = x;
    screen->cursor_y = y;
    if (y < 0 || !screen->cursor_exists) return;
    if (ScreenHost* host = CurrentScreenHost()) {
        host->MoveCursor(screen->window, x, y + screen->cursor_y_offset);
    }
}

void DestroyTextCursor(EditScreen* screen) {
    if (!screen->cursor_exists) return;
    // The flag is cleared even without a host, and a second call then returns at once.
    screen->cursor_exists = 0;
    if (ScreenHost* host = CurrentScreenHost()) {
        host->ShowCursor(screen->window, false);
        host->DestroyCursor(screen->window);
    }
}

namespace {

// Colours the cell of the cursor's byte in the given pane, and in the digit pane both digits.
void MarkHexCell(WindowRecord* window, uint8_t pane, bool both_digits) {
    // Each pane is located separately, so one may be skipped for a negative y while the other is
    // still colored.
    const HexCursorPlace place = LocateHexCursor(window, pane, false);
    if (place.y < 0) return;
    EditScreen* screen = window->edit_screen;
    SetCellColor(screen, place.column - place.left, place.row, kColourCursorCell);
    if (both_digits && pane == kHexDigitPane) {
        SetCellColor(screen, place.column - place.left + 1, place.row, kColourCursorCell);
    }
}

uint8_t MirrorPane(const PositionRecord* view) {
    return view->hex_pane == kHexDigitPane ? kHexCharacterPane : kHexDigitPane;
}

// The shape refresh works without a window argument, so the current window is switched around it
// and restored before the move.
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
    // List views are left out, as are all views while the option is off.
    if (!(Options().flag_byte & kFlagCursorColour) || screen->list_mode != 0) return;
    if (view->buffer->hex_view) {
        MarkHexCell(window, view->hex_pane, false);
        MarkHexCell(window, MirrorPane(view), false);
        return;
    }
    if (IsTopDetached(view)) {
        const CursorPlace place = FindCursorInWindow(window);
        if (place.inside) {
            // The row comes from the search and not from cursor_row, because a detached window's
            // rows don't follow the cursor.
            SetCellColor(screen, view->column - place.first_column, place.row, kColourCursorCell);
        }
        return;
    }
    const int32_t first = FirstVisibleColumn(*screen, view);
    if (first < 0) return;
    SetCellColor(screen, view->column - first, view->cursor_row, kColourCursorCell);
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
        // Both digits are colored when the cursor is in the character pane; in the other case the
        // mirror is a single character cell.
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
    // Supplies x, so it must run before the cursor is made again.
    ScrollCursorIntoView(window, &x);
    RecreateCursorAt(window, x, RowTop(*screen, view->cursor_row));
}
