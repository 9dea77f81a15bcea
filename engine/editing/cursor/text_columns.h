// Columns in the editing layer: conversions on a view's line and on free text with the right
// buffer's tab stops, tab expansion for the API, and the read cursor's column and line as the
// current view sees them.
//
// Free text (reflow, sorting, color search, printing) is laid out with the tab stops of the
// text-column buffer, which those operations set around their work; while none is set, the
// current view's buffer is used.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/tab_columns.h"

namespace engine {

BufferRecord* TextColumnBuffer();
void SetTextColumnBuffer(BufferRecord* buffer);

// The marks a tab is drawn with when the buffer shows tabs (show bit 0x2): the special tab
// character and the tab fill of default option 1001; null when tabs are drawn as blanks.
const TabMarks* TabMarksOf(const BufferRecord* buffer, TabMarks* storage);

// TranslateColumn (tab_columns.h) on the position's line with its buffer's tab stops; the
// column unchanged when the buffer has no text.
int32_t TranslateViewColumn(const PositionRecord* position, int32_t column, char mode);

// The same on the current view's line: 0, or -2073 "This property or method is not allowed on
// this object" when the current window has no view.
int TranslateColumnInView(int32_t column, char mode, int32_t* result);

// Free text with the stops of the text-column buffer.
int32_t TranslateTextColumn(const uint8_t* text, int64_t length, int32_t column, char mode);
// ExpandTabsInText into an lstr of `capacity` bytes (cut there); the stored length.
int32_t ExpandTabsToLstr(lstr* destination, int32_t capacity, const uint8_t* text, int64_t length,
                         int32_t start, int32_t width, char mode);

// ---- API exports.

// ExpandTabsInText with the stops of the window's buffer (0: the current window) into
// `destination` (null: only measures), zero-terminated; `*length` gets the bytes produced, 0
// for a window without a view. The destination must hold *length + 1 bytes: measure first.
void NXEXPANDTABS(int32_t window_id, char* destination, int32_t* length, const char* text,
                  int32_t text_length, int32_t start, int32_t width, char mode);
// The same for the window's cursor line without its line end.
void NXEXPANDTABSC(int32_t window_id, char* destination, int32_t* length, int32_t start,
                   int32_t width, char mode);
// The imaginary column of the read cursor (its offset in its line plus 1 converted with 'I');
// the cursor does not move.
int32_t NXPOSQCOL();
// Moves the current view to the read cursor's line, keeping its column, and its cursor row
// down by the lines the read cursor passed since it was placed. 0 or the error of storing the
// position; -2073 without a current view.
int NXPOSSETCURLINE();

}  // namespace engine
