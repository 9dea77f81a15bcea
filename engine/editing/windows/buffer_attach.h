// Showing a buffer in the current window: the view the window shows either moves to the buffer
// (its old place goes back to the old buffer's home position) or a new view is made for it.
// A window that gets its first view gets its PM window from the window host then.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Mode bits of AttachBufferToWindow.
inline constexpr int32_t kAttachDoNotRemember = 0x2;  // the old buffer's home keeps its place
inline constexpr int32_t kAttachNewView = 0x20;       // always make a new view

// Shows `buffer` in the current window starting from `start` (normally the buffer's home
// position). `*out` gets the view. 0; -2010 "Too many selections" when no position record is
// left; -2028 "Too many windows" when the window's PM window cannot be made, which leaves the
// window without a view and out of the view-window ring (its records as before the call).
int32_t AttachBufferToWindow(PositionRecord* start, BufferRecord* buffer, PositionRecord** out,
                             int32_t mode, bool no_window);

// AttachBufferToWindow from the buffer's home position (do-not-remember as asked), then
// NoteBufferSwitch for the buffer shown before.
int32_t AttachBufferToCurrentWindow(BufferRecord* buffer, bool do_not_remember);

// The home position of a buffer.
PositionRecord* HomePosition(const BufferRecord* buffer);
// Copies the line position (block, offset, index, base, line number) and the display words.
void CopyViewPlace(PositionRecord* dst, const PositionRecord* src);

}  // namespace engine
