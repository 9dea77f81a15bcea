// Hex views: a buffer in hex mode is shown as a byte stream, 4 x g bytes per row (g groups of
// four, a window setting, 4 by default). Each row shows its offset in the line-number column
// ("00000020:"), then the digit pane (per group eight hexadecimal digits and a blank: 9 x g
// columns) and the character pane (4 x g columns from column 9 x g).
//
// The cursor is a byte offset (the view's position and column); it sits in the digit pane, on
// the first or the second digit of its byte (the nibble), or in the character pane. The other
// pane shows the cursor's byte with the cursor-cell color (the mirror).
//
// While the top follows the cursor the view keeps the top byte offset (hex top) and the first
// visible column (hex left); a detached top keeps them in the view's top point and detached
// left (window_top.h).
#pragma once

#include <cstdint>

#include "engine/display/screen/edit_screen.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kDefaultHexGroups = 4;
// A window with this many groups or more shows nothing.
inline constexpr int32_t kHexGroupLimit = 79;
// The offset column: eight digits and a colon.
inline constexpr int32_t kHexOffsetColumn = 9;
// Panes of the cursor.
inline constexpr uint8_t kHexCharacterPane = 0;
inline constexpr uint8_t kHexDigitPane = 1;

// The window's groups per row (at least 1) and its bytes per row.
int32_t HexGroups(const WindowRecord* window);
int32_t HexRowBytes(const WindowRecord* window);
// Sets the groups per row (at least 1) and marks the buffer for a full repaint (0x1001).
void SetHexGroups(WindowRecord* window, int32_t groups);

// Where the cursor's byte lies in one pane: the window's top offset and left column, and the
// pixel position of the cell (y -1 when a detached window does not show it).
struct HexCursorPlace {
    int64_t top = 0;
    int32_t left = 0;
    int32_t x = 0;
    int32_t y = -1;
    int32_t row = 0;
    int32_t column = 0;  // column of the cell in the row (digit pane 0 .. 9g-1, then characters)
};
// pane: kHexDigitPane or kHexCharacterPane (the mirror passes the other one). An attached window
// scrolls so that the cell shows; with `adjust` the moved top and left are stored into the view
// (marked 0x1080).
HexCursorPlace LocateHexCursor(WindowRecord* window, uint8_t pane, bool adjust);
int32_t GetHexCursorX(WindowRecord* window);
int32_t GetHexCursorY(WindowRecord* window);
int32_t GetHexLeftColumn(WindowRecord* window);

// The row images of a hex view from byte offset `top` and column `left` (full rebuild), with the
// active selection of the buffer (character and line selections; block selections show no
// color), into `screen` (the window's own, or one of the same geometry). Sets the window's
// scroll bars unless a thumb is being dragged.
void BuildHexRows(WindowRecord* window, EditScreen* screen, int64_t top, int32_t left);

// The cursor's row from pixel y: scroll 0 moves the cursor to the same byte of that row, scroll
// 1 scrolls the view so that the cursor's row shows at that row (marked 0x10b0).
void SetHexCursorFromY(WindowRecord* window, int32_t y, bool scroll);
// The cursor's byte in its row from pixel x (nearest column; the blank between two groups
// selects the next group's first byte); sets pane and nibble.
void SetHexCursorFromX(WindowRecord* window, int32_t x);

// The hex variant of MoveWindowTop on the detached top offset: 'B', 'D', 'S', 'T', 'U'.
int MoveHexWindowTop(WindowRecord* window, char letter, int64_t n);
// Attaches a detached top again: its offset and left become the hex top and left.
void AttachHexTop(WindowRecord* window);

}  // namespace engine
