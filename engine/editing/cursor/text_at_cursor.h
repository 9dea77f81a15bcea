// Text at the cursor by bytes: deleting a run of bytes or columns from the cursor on, reading
// bytes by buffer offset, and placing the read cursor in the cursor line.
//
// Deleting bytes counts line ends as bytes, so a run that passes a line end joins the lines it
// covers; it never runs past the end of the buffer. Deleting columns removes the columns of the
// cursor line only. The cursor keeps its column.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// NXDELETETEXT on the current view: `count` bytes from the cursor (-1: to the end of the line's
// text), or with option 'C' `count` columns from the cursor column. Nothing (0) on the
// top-of-file line, for a count of 0, or with 'C' and a count below 1. 0, the line engine's
// error, or -2073 "This property or method is not allowed on this object" without a view.
int DeleteTextAtCursor(int64_t count, char option);

// ---- API exports.
int NXDELETETEXT(int32_t count, char option);
// Copies up to `count` bytes of the window's buffer from the byte offset (INT32_MAX: the
// cursor's) into `buffer`, zero-terminated (it must hold count + 1 bytes); the number copied,
// or a negative error (-2088 for an id that names no window, -2073 without a view).
int NXGETTEXT(int32_t window_id, int32_t count, int32_t offset, char* buffer);
// As NXGETTEXT, but the bytes of imaginary lines (line flag 0x200000) are passed over and not
// copied; `*passed` (when given) counts the bytes copied and passed over.
int NXGETTEXT2(int32_t window_id, int32_t count, int32_t offset, char* buffer, int32_t* passed);
// Places the read cursor at the byte offset in the cursor line (negative: its end). 0 without
// a view (the running macro is halted with -2073), else the read cursor's status.
int NXPOSINIT(int32_t offset);

}  // namespace engine
