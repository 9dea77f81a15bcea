// ViewId: how the API names a view. A value > 0 is a window id and names that window's current
// view; a value < 0 is the one's complement of a position handle and names that record, which
// counts as a view only while attached to a window; 0 means "the current window" where an API
// says so.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

using ViewId = int32_t;

// Negative: the position record of handle ~id; positive: that window's current view (null
// when the id names no window or the window shows none). No further check.
PositionRecord* ViewRecordById(ViewId id);
// Negative: a valid handle whose record is attached to a window; positive: a valid window id;
// 0 is invalid.
bool IsViewIdValid(ViewId id);
// ~(handle of the window's current view), or the window id when it shows no view.
ViewId QueryWindowViewId(const WindowRecord* window);

// The current window's view's buffer, or null.
BufferRecord* CurrentBuffer();
// Unless buffer-switch marks are suppressed: when the current window shows a view whose buffer
// differs from `buffer`, marks that view for refresh (bit 4).
void NoteBufferSwitch(const BufferRecord* buffer);
// True when the window's buffer is read-only and read-only mode applies to the window: its own
// setting is on, or it follows the default and the global default (option 17) is on.
bool IsReadOnlyModeOn(const WindowRecord* window);

}  // namespace engine
