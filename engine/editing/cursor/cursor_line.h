// The cursor within its line: the view's column (0-based, tabs expanded) against the bytes of
// the line (physical columns from 1), moving the cursor left and right, to the line's ends and
// to tab stops, and the two one-character deletions, rubout and delete char.
//
// Rules that hold for every operation here:
//   - nothing changes line 0, the top-of-file line;
//   - a tab the cursor stands inside (not on its first column) is first turned into the blanks
//     it shows as, so that a column inside it names a byte of its own;
//   - no operation joins lines: rubout at column 1 and delete char past the text do nothing;
//   - every column change marks the view for a cursor refresh (0x1020).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/position_record.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The largest cursor column a view keeps.
inline constexpr int32_t kMaxCursorColumn = 999999998;

// The column of the window's current view := column, clamped to 0..kMaxCursorColumn, and the
// view marked for refresh. Nothing for a window without a view.
void SetCursorColumn(int32_t column, WindowRecord* window);

// The 1-based column the cursor is seen in: the view's column less the continuation bytes and
// zero-width marks of the UTF-8 characters before it, on a line the screen shows as UTF-8 (every
// character one column, a combining mark with its base); the view's column + 1 on any other
// line.
int32_t CursorCharacterColumn(const PositionRecord* view);
// Puts the view's cursor on the 1-based column the user is shown (as CursorCharacterColumn
// counts it) of its line: on a UTF-8 line, the first byte of the character seen there, never a
// byte inside it.
void SetCursorCharacterColumn(PositionRecord* view, int32_t shown);
// Runs a move to another line (Up, Down, a page) and keeps the column the user sees: the view's
// byte column would land inside or beside a different character of a UTF-8 line. A cursor in
// the first column stays there without looking at either line.
template <class Move>
int MoveKeepingShownColumn(PositionRecord* view, Move move) {
    const int32_t shown = view != nullptr && view->column > 0 ? CursorCharacterColumn(view) : 0;
    const int rc = move();
    if (shown > 0) SetCursorCharacterColumn(view, shown);
    return rc;
}

// The length of the view's line without its line end; negative: the read error.
int64_t CursorLineLength(const PositionRecord* view);

// The bytes of the character at 0-based byte `index` of the view's line: a whole UTF-8
// character with its zero-width marks on a line the screen shows as UTF-8; 1 on any other line
// and beyond the text.
int32_t CharacterBytesAt(const PositionRecord* view, int64_t index);

// The physical column (1-based) of the 0-based imaginary column on the view's line; a tab that
// the column falls inside is replaced by blanks first (through the line engine). Negative: the
// edit's error.
int32_t ExpandTabAtColumn(PositionRecord* view, int32_t column);

// The cursor primitives below work on the current window's view; a text box (a combo box
// through its text part) carries each out in its own field instead (WindowHost::EditTextBox).

// Typed text replacing the selection of the current text box (a combo box's through its text
// part), its result in *status; false, and nothing happens, for any other object.
bool InsertInCurrentTextBox(std::string_view text, int* status);

// The cursor of the current window: to column 1 / just past its line's last character.
// -2073 "This property or method is not allowed on this object" without a view.
int CursorBeginLine();
int CursorEndLine();
// One character left (to a tab's first column when inside or just after one; column 1 stays)
// or right (past a tab; beyond the text one column further). A UTF-8 character is stepped over
// whole, with the zero-width marks that follow it. -2073 without a view.
int CursorLeft();
int CursorRight();
// To the previous / next tab stop of the buffer; nothing when there is none. -2073 without a
// view.
int CursorToTabStop(int direction);

// Deletes the character at the cursor when the cursor lies within the text; 0, the line
// engine's error, or -2073.
int DeleteCharAtCursor();
// Moves the cursor one column left (a tab's first column when the character before it is a
// tab) and deletes the character it passed when the cursor lay within or right after the text.
int RuboutAtCursor();

// ---- API exports (window id 0: the current window; -2088 "Invalid object handle" for an id
// that names no window). The second argument word of NXRUBOUT and NXDELETECHAR is not used.
int NXBEGINLINE(int32_t window_id);
int NXENDLINE(int32_t window_id);
int NXRUBOUT(int32_t window_id, int32_t unused);
int NXDELETECHAR(int32_t window_id, int32_t unused);

}  // namespace engine
