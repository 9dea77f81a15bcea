// Refresh flags: the pending repaint work that editing leaves for the display. One global word
// gathers every bit set anywhere; each view and each buffer keeps its own bits. The display
// reads and clears them in its refresh cycle; editing and storage only set them.
//
// Bits of the global word used here: 0x2000 MessageDirty (a message waits for the message
// line). It is not one of the status bits the refresh cycle clears each time round (0x20 among
// them), so a message stays pending until the message line shows it.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr uint32_t kRefreshMessageDirty = 0x2000;
// Bit of a buffer whose modified indicator must be drawn again.
inline constexpr uint32_t kRefreshModifiedIndicator = 0x2;
// Bits of a view: its cursor line's text, the cursor column, every line of the view, and a
// view newly made active (all of the window drawn again).
inline constexpr uint32_t kRefreshLineText = 0x40;
inline constexpr uint32_t kRefreshCursorColumn = 0x1020;
inline constexpr uint32_t kRefreshViewLines = 0x1033;
inline constexpr uint32_t kRefreshActivated = 0xBE;

uint32_t GlobalRefreshFlags();
void SetGlobalRefreshBits(uint32_t bits);
void ClearGlobalRefreshBits(uint32_t bits);

// ORs the bits into the global word and the buffer's flags; returns the buffer.
BufferRecord* MarkBufferRefresh(BufferRecord* buffer, uint32_t bits);
// ORs the bits into the global word, the view's flags and its buffer's flags; returns the view.
PositionRecord* MarkViewRefresh(PositionRecord* view, uint32_t bits);

}  // namespace engine
