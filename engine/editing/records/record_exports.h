// The API exports over the records: user data of buffers and windows, and the conversion
// between a window id and its record.
#pragma once

#include <cstdint>

#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Stores the user data of a valid buffer: non-zero on success, 0 for an invalid id.
int32_t NXBUFSETDATA(int32_t buffer_id, int32_t value);
// The user data, 0 for an invalid id.
int32_t NXBUFQDATA(int32_t buffer_id);
// Window id 0 is the current window; an invalid id does nothing / reads 0.
void NXWINSETDATA(int32_t window_id, int32_t value);
int32_t NXWINQDATA(int32_t window_id);
// The record of a window id (null for an id that names no window; extension libraries pass
// ids from outside) and the id of a record.
WindowRecord* NXGUIFILEWINDOWH2P(int32_t window_id);
int32_t NXGUIFILEWINDOWP2H(const WindowRecord* window);

}  // namespace engine
