// The records every running engine has: the check that each table can give a record, and the
// system window (window id 5, hidden) whose first view shows the command buffer ".command".
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"

inline constexpr int32_t kSystemWindowId = 5;
// The position handle of a view the engine's start-up makes; other code knows it by number.
inline constexpr int32_t kFixedStartViewHandle = 8;

// Allocates one buffer, one position and one window record and frees them again. When one
// cannot be had it shows -2029 "Not enough memory" and returns -2029; else 0.
int32_t ProbeRecordTables();

// Makes the system window with id 5 (window ids below 5 that are still free stay free for the
// front end's own objects), its first view, and that view's buffer, the command buffer (file
// name ".command", buffer flags 7, binary-edit mark 1); makes the system window current.
// 0, -2029 when memory is short, -2088 when id 5 is already in use.
int32_t MakeSystemWindow();

// The command buffer made by MakeSystemWindow; null before.
BufferRecord* CommandBuffer();

// True for the views closing never removes: the view with handle 8 made at start and the system
// window's first view (the command buffer's).
bool IsFixedStartView(const PositionRecord* view);
