// Window records of MDI editor windows and child objects, and the lookups over window ids.
//
// The MDI frame object is the parent of every MDI editor window; they form its ring of
// children. An MDI editor window "of a host frame" carries the host MDI frame link.
#pragma once

#include <cstdint>

#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// A new child of `parent` (or a top-level object with none), linked after the parent's last
// child, made current, with no view. 0; nothing for a parent that is the MDI frame object;
// -2029 "Not enough memory" when no record is left.
int32_t CreateChildWindowRecord(WindowRecord* parent);
// A new MDI editor window linked after the current window (alone when the frame has no
// children), visible, 1 row and 2 columns, made current. 0; -3030 when the frame has children
// and the current window is no MDI child of a host frame; -2029.
int32_t CreateMdiEditWindowRecord();
// The smallest n >= 1 that no visible window of the ring starting at `first` has as its window
// number (by absolute value); 1 for an empty ring.
int32_t FindFreeWindowNumber(const WindowRecord* first);
// The window whose client or frame handle is `handle`, in table order; null for 0.
WindowRecord* FindWindowByHandle(uint32_t handle);
// Moves the window `moved_id` to follow `after_id` in its sibling ring (0: the current window
// for either). 0; -2088 for an invalid id; -2073 unless both are MDI children of a host frame.
int32_t MoveMdiWindowAfter(int32_t after_id, int32_t moved_id);

// 1 for a valid window id other than 0, else 0.
int NXISWINDOWVALID(int32_t window_id);
// The highest window id ever given out.
int NXLASTWINDOWID();

}  // namespace engine
