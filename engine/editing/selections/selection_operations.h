// Operations on the text a selection covers, besides copying and moving (selection_copy.h):
// deleting it, filling it with a character, shifting its lines one column, and the exports
// that give it out as text.
//
// Every operation first prepares the selection (PrepareSelectionOp: the active selection is
// extended to the cursor one last time and stops extending) and then works line by line from
// the selection's begin line to its end line:
//   line       whole lines
//   character  the begin line from the begin column, the middle lines whole, the end line up
//              to the end column (included when inclusive); a selection whose end takes in
//              its last line's line end deletes that line end too, joining the next line
//   block      the columns begin .. end of every line; a tab straddling a boundary column is
//              first turned into blanks
// A walk keeps its place in a detached view of the buffer, so edits move it like any view.
// Deleting whole lines tells the buffer's deleted-lines callbacks once for the whole run.
// A failing line primitive stops the walk; what was done stays done (it is in the undo step).
#pragma once

#include <cstdint>

#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Deletes the selected text and deselects the selection. Flags bit 0: the line end counts as
// one character of the line (hex display). 0 or the error (already reported by the checks).
int DeleteSelectedText(PositionRecord* begin, int32_t flags);
// Replaces the selected columns by the character (line selections: every column of the line;
// short lines of a block are padded with blanks first).
int FillSelectionColumns(PositionRecord* begin, char fill);
// Removes the character at the selection's begin column (line and character selections:
// column 0) of every line, or inserts a blank there; lines that do not reach the column are
// left alone. A non-inclusive character selection that ends in column 0 of a later line
// leaves that line out.
int ShiftSelectedLinesLeft(PositionRecord* begin);
int ShiftSelectedLinesRight(PositionRecord* begin);
// Reflows the lines of a line selection, or the columns of a block selection, between the
// buffer's margins (reflow_paragraphs.h): the reflowed lines go after the selection, which
// still marks the source lines for the caller to delete. -2035 "Line or block selection
// required" for a character selection.
int ReflowSelection(PositionRecord* begin);

// ---- API exports (window id 0: the current window; -2088 "Invalid object handle" for an id
// that names no window; a handle below 0: the active selection).
int NXDELETESELECTION(int32_t window_id, int32_t handle, int32_t flags);
int NXFILLSELECTION(int32_t window_id, int32_t handle, char fill);
int NXSHIFTSELECTIONLEFT(int32_t window_id, int32_t handle, int32_t unused);
int NXSHIFTSELECTIONRIGHT(int32_t window_id, int32_t handle, int32_t unused, char unused_letter);
// The bytes of the selection as text with the separator after each line; 0 when not shown.
int NXQSELECTEDTEXTLENGTH(int32_t window_id, int32_t handle, int32_t unused,
                          const char* separator, int32_t separator_length);
// Copies the text and a terminating NUL into `buffer`; its length, or 0 (buffer left empty)
// when not shown or when the buffer is smaller than length + 1.
int NXGETSELECTEDTEXT(int32_t window_id, char* buffer, int32_t size, int32_t handle,
                      int32_t unused, const char* separator, int32_t separator_length);

}  // namespace engine
