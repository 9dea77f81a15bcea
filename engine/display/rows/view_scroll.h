// Keeping the cursor of a window in view horizontally, and the window's scroll bars.
//
// A fixed-pitch editor text view scrolls by whole columns (its left edge is always a multiple
// of the character width); every other view scrolls by pixels. Scroll style 'C' centres the
// cursor when a scroll is needed; any other style scrolls as little as possible.
#pragma once

#include <cstdint>
#include <string>

#include "engine/display/screen/edit_screen.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Scrolls the window's view horizontally so that the cursor column is visible; a change marks
// the view 0x1080 (rows moved, cursor placed). *cursor_x (when given) receives the cursor's
// pixel x in the window. Nothing without a view or screen.
void ScrollCursorIntoView(WindowRecord* window, int32_t* cursor_x);

// The cursor line of the window as its row shows it (tabs expanded; a list line without its
// flag character); empty with the read error, or -2073 without a view.
int CursorRowText(WindowRecord* window, std::string* text);

// The ranges of a scroll bar as the window system takes them, and the factor that maps a
// position back to columns, pixels or bytes (1: unscaled).
struct ScrollBarRange {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t position = 0;
    int32_t page = 0;
    int32_t factor = 1;
};

// Scroll bar ranges above this are divided by a factor that brings them under it.
inline constexpr int32_t kScrollRangeLimit = 32000;
// The horizontal positions of list views never go past this.
inline constexpr int32_t kHorizontalPositionLimit = 8024;
// A buffer this small always gets a line-mode vertical bar.
inline constexpr int64_t kLineModeBytes = 7999;

// Divides a range of kScrollRangeLimit + 1 or more by the factor that brings it below.
ScrollBarRange ScaleScrollRange(int64_t range);

// The horizontal bar of an editor text view: the first visible column (fixed pitch) or pixel,
// and the widest line shown (columns or pixels). Page and position are in the range's scaled
// steps.
ScrollBarRange HorizontalScrollBar(const EditScreen& screen, int32_t left, int32_t widest,
                                   int32_t font_resolution_x);

// The vertical bar in line mode (counts lines: first shown line, last possible top line).
ScrollBarRange LineModeScrollBar(int32_t top_line, int32_t last_line, int32_t visible_rows,
                                 bool top_of_file_shown);
// The vertical bar in byte mode: the top line's byte offset in a buffer of `size` bytes; the
// top-of-file line counts as `top_of_file_bytes` bytes before the first (0 when not shown).
ScrollBarRange ByteModeScrollBar(int64_t top_offset, int64_t size, int32_t visible_rows,
                                 int32_t top_of_file_bytes);
// Whether the vertical bar counts lines: small buffers always; others when they have hidden
// lines or their last line number is known (last_line >= 0) and below the range limit.
bool UsesLineScrollMode(int64_t size, bool hidden_lines, int32_t last_line);

// The vertical bar of a window for its top line (the line its first row shows, attached or
// detached). *line_mode tells whether it
// counts lines or bytes. False when the window shows fewer than 3 rows or has no text.
bool VerticalScrollBarOf(WindowRecord* window, ScrollBarRange* range, bool* line_mode);

}  // namespace engine
