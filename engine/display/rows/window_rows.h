// Building the row images of a window from its buffer: where the rows start (the cursor line
// gone back by the cursor's row, or the detached top), the top-of-file line, hidden and
// imaginary lines, tab expansion and horizontal scrolling, line numbers, color coding with its
// embedded-language alternates, selections, the current-line and modified-line colors, and the
// filler rows past the end of the buffer.
//
// Each row's text comes from the line engine: a fixed-pitch row without coloring expands only
// its visible columns (the fast path); every other row expands its whole line and keeps the
// color of each character through the tab expansion. Lexer coloring is driven forward line
// by line and remembers the last colored line, so consecutive rows never walk back.
//
// The images are handed over in the screen's new rows; comparing and painting them is the
// painter's. The buffer's display hooks (display_hooks.h) color lines over or instead of the
// color coding, change row colors and choose margin pictures.
#pragma once

#include <cstdint>
#include <string>

#include "engine/display/screen/display_flags.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/pixel_columns.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

inline constexpr const char* kTopOfFileText = "-------------- Top of File --------------";

// What the refresh knows of the window beyond its records.
struct RowBuildOptions {
    // Where a detached view's rows start (the scroll code keeps it); null: attached.
    const LinePosition* detached_top = nullptr;
    int32_t detached_left_pixel = 0;
    // List views: the list's own color, whether ">" lines are not highlighted, and whether
    // lines carry a picture prefix (a picture list with the picture property set).
    uint8_t list_color = kColorText;
    bool list_no_highlight = false;
    bool list_pictures = false;
    // Margin pictures of editor rows: a line with a margin mark (flag 0x200), a collapsed
    // (0x4000) and an expanded (0x2000) line, in that order of precedence; 0 none.
    int32_t mark_picture = 0;
    int32_t collapsed_picture = 0;
    int32_t expanded_picture = 0;
    // The buffer's margin-pictures hook answered non-zero: each row asks its line-picture hook.
    bool margin_pictures_hook = false;
};

// The buffer's display code-page table (256 bytes in the block heap), or null when it has none
// or the block is shorter than a table.
const uint8_t* BufferCodePageTable(const BufferRecord* buffer);

// Builds the images of the window's rows into screen->new_rows. full: every row and the filler
// rows past the end; otherwise only the cursor row of the fast path. 0, or the text storage's
// error when the top line cannot be reached.
int BuildWindowRows(WindowRecord* window, EditScreen* screen, bool full,
                    const RowBuildOptions& options = {});

// A list view's row: the line's first byte is a flag that is not shown; ">" shows the rest in
// the marked-list color (unless `no_highlight`), anything else in `list_color`. With
// `pictures` the picture prefix is parsed and the picture and its indent go into the image.
void BuildListRow(EditScreen* screen, int32_t row, const uint8_t* text, int32_t length,
                  int32_t left_pixel, uint8_t list_color, bool no_highlight, bool pictures,
                  int32_t row_flag);

// The cursor line of the current window as its row shows it: tabs expanded, with the line-end
// glyphs when the buffer shows them; on line 0 the top-of-file text (editor windows with the
// option on) or nothing. 0, -2073 without a view, or a read error.
int GetCursorLineDisplayText(std::string* text);

// How the whole cursor line is coded, and its display text (as GetCursorLineDisplayText gives
// it) cut after `columns` columns; with `bytes_need_no_text` a line of bytes gives no text. The
// rest of a long line is never expanded, so this costs one read of the line however far it
// runs. 0, -2073 without a view, or a read error.
int GetCursorLineDisplayStart(int64_t columns, bool bytes_need_no_text, std::string* text,
                              RowCoding* coding);

// The first line column the row of the view's line shows: the left column for fixed pitch, the
// first visible character for proportional fonts; a negative read error.
int32_t FirstVisibleColumn(const EditScreen& screen, const PositionRecord* view);

}  // namespace engine
