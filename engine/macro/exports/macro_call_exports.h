// The exports through which an extension library calls a macro, reads a command's flags and
// asks for a buffer to be redrawn.
#pragma once

#include "api/api_call_argument.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

extern "C" {

// Calls the procedure or command at names index `index` with `count` arguments, with window
// `window_id` current (0: the current window) and the previous window current again after.
// Answers 0, also when the id names no window (nothing is called then) and outside a library
// call. The called macro's status reaches the caller only through rc (NXHVARGETI(1)).
int NXCALLINDEX(int window_id, int index, int count, const NXCALLARG* args);

// The flags word of a command's names-table information; 0 outside a library call.
int NXNAMEINFOARG2(int index);

// Marks buffer `buffer_id` for redrawing with `flags` (or-ed into its and the screen's refresh
// flags); 0 for an id that names no buffer.
int NXBUFREFRESH(int buffer_id, int flags);

}  // extern "C"

}  // namespace engine
