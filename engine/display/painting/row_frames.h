// Frames around flagged rows (the cursor row of editor views with the frame option, selected
// rows of list views) and the list's focus rectangle.
//
// Flat frames are a dotted rectangle drawn opaquely inside the row, so the row under one is
// always painted whole and its frame drawn again; three-dimensional frames (list views with
// column lines) are a black rectangle with a two-pixel window-colored inner ring around the
// row and the frame-width band above it.
#pragma once

#include <cstdint>

#include "engine/display/painting/paint_pass.h"
#include "engine/display/painting/paint_target.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The rectangle a frame around the row takes.
PaintRect RowFrameRect(const EditScreen& screen, int32_t row);

// Draws the frame around the row.
void DrawListFocusRect(EditScreen* screen, PaintTarget& target, int32_t row);

// The first step of comparing a row of a window that frames flagged rows: remembers the framed
// row, marks rows whose flag changed for a whole repaint and draws over frames that go away.
// The previous image takes the new flag.
void CompareRowFrame(PaintPass& pass, int32_t row);

}  // namespace engine
