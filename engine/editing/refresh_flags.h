// Refresh flags: the pending repaint work that editing leaves for the display. One global word
// gathers every bit set anywhere; each view and each buffer keeps its own bits. The display
// reads and clears them in its refresh cycle; editing and storage only set them.
//
// Bits of the global word used here: 0x20 MessageDirty (the message line must be drawn again).
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"

inline constexpr uint32_t kRefreshMessageDirty = 0x20;
// Bit of a buffer whose modified indicator must be drawn again.
inline constexpr uint32_t kRefreshModifiedIndicator = 0x2;

uint32_t GlobalRefreshFlags();
void SetGlobalRefreshBits(uint32_t bits);
void ClearGlobalRefreshBits(uint32_t bits);

// ORs the bits into the global word and the buffer's flags; returns the buffer.
BufferRecord* MarkBufferRefresh(BufferRecord* buffer, uint32_t bits);
// ORs the bits into the global word, the view's flags and its buffer's flags; returns the view.
PositionRecord* MarkViewRefresh(PositionRecord* view, uint32_t bits);
