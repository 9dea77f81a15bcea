// Re-coloring after edits: edits only widen a per-buffer range of byte offsets; the refresh,
// printing and the color search bring the line states stored in the lines (the low byte of
// each line's flags is the state the line starts in) up to date from that range, walking
// forward only until the stored states agree again. The same range is then handed to the
// buffer's modified-range callbacks. The range itself is the buffer's (modified_range.h).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/editing/buffer_record.h"
#include "engine/editing/modified_range.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// The line's text as the coloring sees it: tabs expanded to display columns, so that column
// rules match what the row shows. False when the line cannot be read.
bool ReadLineForColoring(BufferRecord* buffer, const LinePosition& line, std::vector<uint8_t>* out);
// True when the display colors the buffer with its lexer.
bool IsColorCoded(const BufferRecord& buffer);

// Brings the stored states of the buffer's lines up to date from its range and resets the
// range. 1 when every stored state that changed lay on `current_line` (null: none), else 0.
int UpdateLineLexStates(BufferRecord* buffer, const LinePosition* current_line);

// The update for the window's buffer: a result of 0 asks the next refresh to repaint every row
// (global refresh bit 0x1); then the range callbacks get the range as it was.
int RelexModifiedRange(WindowRecord* window);
// For buffers that are not color-coded: only the callbacks, then the range is reset.
void FlushModifiedRange(WindowRecord* window);

// Calls the buffer's range callbacks (an extension library registers them through the callback
// list of type 3) with (buffer id, window id, first offset, last offset). Their offsets are
// 32-bit: offsets past that are handed on as the largest 32-bit offset.
void CallModifiedRangeCallbacks(BufferRecord* buffer, int32_t window_id, int64_t first,
                                int64_t last);

}  // namespace engine
