// Questions about a selection (type, style, columns, buffer, whether a real selection exists,
// where the cursor lies against it), changing its type and style, moving the cursor to one of
// its ends, and making a selection cover the last search match.
//
// Style letters: "I" inclusive, "P" which records hold the anchor's line and column, "S"
// extending to the cursor, "U" persistent, "W" the selection's buffer; any other letter is the
// type.
#pragma once

#include <cstdint>

#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Moves a non-inclusive character selection that ends in column 0 of a later line back to the
// end of the line before, so that a line selection made of it leaves that line out.
void DropEmptyLastLine(PositionRecord* begin);

// Changes a shown selection's type (1 line, letter 'L' dropping an empty last line first;
// 2 or 4 character; 8 block with the non-anchor column one column towards the anchor; other
// values change nothing). The active selection's lines are marked for repaint.
void ChangeSelectionType(PositionRecord* begin, int32_t type, char letter);

// Moves the current view to the record (a selection end), showing the selection's buffer in
// the current window first when it shows another. Line selections keep the cursor column.
// 0, -2013 "Text not selected", or the error of showing the buffer.
int GotoSelectionPosition(PositionRecord* begin, PositionRecord* record);

// Selects the text of the last search match as a character selection; the cursor stays. 0 (also
// for an empty match), -2010 "Too many selections", -2013 when the match cannot be reached.
int SelectLastMatch(PositionRecord* begin);

// The order of the cursor's line against the selection's begin (or end) line, after preparing
// the selection (its mark kind kept): negative, 0 or positive. Not shown: -2013 reported and -1
// (begin) or 1 (end); in another buffer than the cursor's -1 or 1.
int32_t CursorAgainstSelection(PositionRecord* begin, bool against_end);

// ---- API exports (window id 0: the current window; -2088 "Invalid object handle" for an id
// that names no window; a handle below 0: the active selection, -2073 without a view).
int NXSETSELECTTYPE(int32_t window_id, int32_t handle, int32_t type, char letter);
int NXQSELECTTYPE(int32_t window_id, int32_t handle, char letter);
int NXGETSELINFO(int32_t window_id, int32_t handle, int32_t* first_column, int32_t* last_column,
                 int32_t* buffer_id, char* name, int32_t size, int32_t* name_size);
int NXBEGINSELECT(int32_t window_id, int32_t handle, int32_t stop);
int NXENDSELECT(int32_t window_id, int32_t handle, int32_t stop);
// 2 when the window's buffer holds a real active selection (not an empty non-inclusive
// character selection at the cursor), else 0.
int NXHAVESELECTION(int32_t window_id, int32_t unused);
int NXBEGINSELECTCOMPARE(int32_t window_id, int32_t handle);
int NXENDSELECTCOMPARE(int32_t window_id, int32_t handle);
int NXSELECTMATCH(int32_t window_id, int32_t handle);

}  // namespace engine
