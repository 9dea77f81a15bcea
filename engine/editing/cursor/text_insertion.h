// Inserting text that may hold line ends at a view's cursor: what pasting the clipboard, the
// text-insertion export and replace do.
//
// The text is cut at its line ends (the second line-end character E2; an E1 right before it
// belongs to the line end in normal mode): the first piece goes into the cursor line at the
// cursor, the line is split after it, whole pieces become new lines, and the last piece goes
// in front of the split-off tail. In raw mode (on a buffer of text lines) both line-end
// characters are the buffer's own and columns count the stored line end, so the bytes land
// exactly as given.
//
// Outline markers (0x4000 collapsed, 0x2000 expanded) move from the cursor line to the line
// where the insertion ends, which now heads the lines below; the new lines between take the
// cursor line's level and hidden bit.
#pragma once

#include <cstdint>

#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Inserts `length` bytes (< 0: up to the NUL) at the 0-based physical column `*column` of the
// view's line. `*column` ends after the inserted text and `*line_breaks` grows by the line
// breaks made; the view ends on the line where the insertion ended. 0 or the line engine's
// error (what was inserted before it stays).
int InsertTextWithLineEnds(PositionRecord* view, const char* text, int64_t length,
                           int64_t* column, int32_t* line_breaks, bool raw, uint8_t e1,
                           uint8_t e2);

// ---- API export (through the export of a window id that makes the window current).
// Inserts at the cursor of the current view and moves the cursor after the text (its row down
// by the lines made). -2073 "This property or method is not allowed on this object" without a
// view; else the insertion's status.
int NXINSERTTEXT(const char* text, int32_t length, int32_t raw, char e1, char e2);

}  // namespace engine
