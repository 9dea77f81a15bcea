// Whole-line editing at the cursor: reading, inserting, replacing and deleting the cursor line,
// splitting it and joining the next line to it, moving the cursor up and down.
//
// Outline flags (selective display): a line's level is the six bits 0x1f8000, the hidden bit
// 0x1000; a heading carries the collapsed marker 0x4000 (its children hidden) or the expanded
// marker 0x2000 (its children shown). Inserting, splitting and joining keep them consistent:
// a marker stays on the line that ends up being the heading of the lines below it, and a new
// line takes the hidden bit and level of the outline part it lands in. A child's level never
// passes 63, so it never runs into the neighbouring flag bits.
#pragma once

#include <cstdint>

#include "engine/editing/position_record.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr uint32_t kOutlineLevelBits = 0x1f8000;
inline constexpr int kOutlineLevelShift = 15;

// The flags the second part of a line split at physical column `split` (1-based) of a line of
// `length` bytes gets OR-ed in and has cleared, and what the first part loses; all 0 for a line
// without outline bits.
struct SplitFlagChange {
    uint32_t first_clear = 0;
    uint32_t second_set = 0;
    uint32_t second_clear = 0;
};
SplitFlagChange SplitFlags(uint32_t flags, int64_t split, int64_t length);
// The flags a new line inserted after a line with `flags` gets, and the bits the line above
// loses.
uint32_t InsertedLineFlags(uint32_t flags, uint32_t* above_clear);

// Splits the line of the window's view at the 1-based imaginary column (below 1: the cursor
// column), keeping the outline flags. 0 or the line engine's error.
int SplitViewLine(WindowRecord* window, int32_t column);
// Joins the next line to the cursor line of the current view; a marker the next line carried
// moves to the joined line. The line engine's status (-2024 on the last line).
int JoinCursorLine();
// Inserts a line of text after the cursor line and moves the cursor onto it, at the end of its
// text, the row following the scroll rules.
int InsertLineAfterCursor(const char* text, int64_t length);

// ---- API exports. Lengths of -1 mean zero-terminated text. Without a current view -2073
// "This property or method is not allowed on this object".
int NXUP(int32_t count);
int NXDOWN(int32_t count);
// Copies the cursor line without its line end (at most size - 1 bytes, zero-terminated); the
// number of bytes copied.
int NXGETLINE(char* buffer, int32_t size);
int NXINSERTLINE(const char* text, int32_t length);
// Nothing on the top-of-file line.
int NXREPLACELINE(const char* text, int32_t length);
// -2024 when the last line was deleted (not an error).
int NXDELETELINE();
// The length of the cursor line, its line end counted when asked; 0 without a view (the
// running macro is halted with -2073).
int NXQLINELENGTH(int32_t with_line_end);
// An id that names no window returns 0 and does nothing; the window is not made current.
int NXSPLITLINE(int32_t window_id, int32_t column);
int NXJOINLINE(int32_t window_id);

}  // namespace engine
