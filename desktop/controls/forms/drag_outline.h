// The outlines drawn while controls are dragged in the form designer: a process-wide list of
// rectangles (the outline list) and the state of the drawing under way.
//
// Drawing starts with the first draw call and keeps its presentation space, pen and colors
// until EndOutlineDrawing or ReleaseOutlinePS, so a later call with another color still draws
// in the first one. Outlines are drawn with the mix of the object's property 33: with the
// exclusive-or mix (raster code 7) drawing the same outlines again at the same offset removes
// them, so a caller moves outlines by drawing them at the old offset and then at the new one.
//
// Only one outline drawing can be under way; user-interface thread only.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Flags of BeginOutlineDrawing and the draw calls.
inline constexpr uint32_t kOutlineOnFrame = 1;   // a cached space of the frame window
inline constexpr uint32_t kOutlineThickXor = 4;  // DrawOutlineRect: a thick grey XOR frame
// The exclusive-or mix whatever the object's property 33 says: the form editor's drag
// outlines must come off again when drawn a second time.
inline constexpr uint32_t kOutlineXorMix = 8;

// With `clear` set empties the list; otherwise appends the rectangle as the closed figure
// (left, top), (right, top), (right, bottom), (left, bottom). 0, or 1 when memory is short (a
// half-made entry is taken back, so the list is as it was).
int AddDragRectangle(bool clear, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Starts drawing on the object's frame window (see kOutlineOnFrame) with the object's mix
// (property 33), pen style (17) and width (34) in `color`, a hollow brush and the background
// color of property 31 (opaque when property 75 is 0 or 1). Does nothing while drawing is on.
// 0, or -2029 when no presentation space can be had.
int32_t BeginOutlineDrawing(WindowRecord* object, uint32_t color, uint32_t flags);
// One rectangle, its corners in the object's scale mode (property 47).
int32_t DrawOutlineRect(WindowRecord* object, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        uint32_t color, uint32_t flags);
// Every rectangle of the list moved by (dx, dy) pixels; nothing when the list is empty.
int32_t DrawDragOutlines(WindowRecord* object, int32_t dx, int32_t dy, uint32_t color,
                         uint32_t flags);
void EndOutlineDrawing();
// Restores the previous pen, releases the space and turns drawing off; nothing when drawing is
// off. The front end calls it before it ends a mouse capture.
void ReleaseOutlinePS();

}  // namespace desktop
