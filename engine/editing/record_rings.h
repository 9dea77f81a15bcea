// The rings that tie records together, all circular and doubly linked:
//  - the ring of all buffers (BufferRecord::ring_next/ring_prev); a buffer alone is a ring of
//    one, never unlinked from itself;
//  - each buffer's ring of positions (PositionRecord::buffer_next/buffer_prev); the buffer
//    points at one member, null when the ring is empty; new members go before that member and
//    become the one it points at;
//  - each window's ring of views (PositionRecord::window_next/window_prev); a new view goes
//    after the window's current view;
//  - the view-window ring of windows that have shown a view (WindowRecord::view_ring_*), whose
//    head is the window most recently added.
#pragma once

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Puts the buffer after the current buffer: the current window's view's buffer; when that
// window shows no view, the buffer of its previous sibling's view; else the buffer of the
// first window in table order that shows a view. With none it forms a ring of its own.
void LinkBufferIntoRing(BufferRecord* buffer);
// Takes the buffer out of the ring; a buffer alone in the ring stays as it is.
void UnlinkBufferFromRing(BufferRecord* buffer);

// Inserts the position into its buffer's position ring.
void LinkPosition(PositionRecord* position);
// Removes it from its buffer's position ring (the buffer's pointer moves to the next member
// when it named this one, null when the ring becomes empty). Nothing for an unlinked record.
void UnlinkViewFromBuffer(PositionRecord* position);
// Links the position into its buffer's ring as a view of no window: its window ring holds only
// itself and its window id is -1.
void LinkDetachedView(PositionRecord* position);

// Makes `view` a view of the window, after the window's current view (or as the only view,
// which becomes current, when the window has none).
void LinkViewIntoWindow(WindowRecord* window, PositionRecord* view);
// Takes the current view out of its buffer's ring and the window's ring, makes the window's
// previous view current (null when it was the only one) and releases the record.
void RemoveWindowCurrentView(WindowRecord* window);

// When not yet linked: copies the display option into the repaint byte and puts the window at
// the head of the view-window ring.
void LinkWindowToViewRing(WindowRecord* window);
// Removes the window from the view-window ring (the head moves on when it was the head).
void UnlinkGlobalRingEntry(WindowRecord* window);

}  // namespace engine
