/*
 * Creates, moves and destroys a window's text cursor through the screen host, with its position
 * and existence kept in the screen record. Both create calls settle size and vertical offset, then
 * MakeCursor replaces any existing cursor at the last recorded position.
 */
#include "engine/display/screen/text_cursor.h"

#include "engine/display/screen/screen_host.h"

namespace engine {

namespace {

// The default cursor width in twips.
constexpr int32_t kDefaultCursorTwips = 35;

void MakeCursor(EditScreen* screen, int32_t width, int32_t height, bool halftone) {
    ScreenHost* host = CurrentScreenHost();
    if (host == nullptr || !screen->new_rows) return;
    DestroyTextCursor(screen);
    if (!host->CreateCursor(screen->window, width, height,
                            halftone ? kCursorHalftone : kCursorSolid)) {
        return;
    }
    screen->cursor_exists = 1;
    host->MoveCursor(screen->window, screen->cursor_x, screen->cursor_y + screen->cursor_y_offset);
    if (host->PaintInProgress(screen->window)) {
        // The running paint shows the cursor at its end, so it is only counted as hidden here.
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
            const int32_t twips = host->Twips().layout_x;
            // Whole pixels, rounded down: 35 twips at 15 per pixel give 2.
            screen->default_cursor_width = twips > 0 ? kDefaultCursorTwips / twips : 1;
        }
        width = screen->default_cursor_width;
    }
    screen->cursor_y_offset = 0;
    MakeCursor(screen, width, screen->line_height, halftone);
}

void CreateBlockCursor(EditScreen* screen, int32_t from, int32_t to, bool halftone) {
    if (!screen->new_rows) return;
    const int32_t row = screen->line_height;
    // The bounds are thousandths of the line height, both included: 500 to 999 in a 20-pixel line
    // gives height 10 and offset 10.
    int32_t height = (to - from + 1) * row / 1000;
    if (height <= 0 || height > row) height = row;
    screen->cursor_y_offset = from * row / 1000;
    MakeCursor(screen, screen->character_width, height, halftone);
}

void MoveTextCursor(EditScreen* screen, int32_t x, int32_t y) {
    screen->cursor_x = x;
    screen->cursor_y = y;
    // The position is already recorded, so a cursor created later starts there.
    if (y < 0 || !screen->cursor_exists) return;
    if (ScreenHost* host = CurrentScreenHost()) {
        host->MoveCursor(screen->window, x, y + screen->cursor_y_offset);
    }
}

void DestroyTextCursor(EditScreen* screen) {
    if (!screen->cursor_exists) return;
    screen->cursor_exists = 0;
    if (ScreenHost* host = CurrentScreenHost()) {
        host->ShowCursor(screen->window, false);
        host->DestroyCursor(screen->window);
    }
}

}  // namespace engine
