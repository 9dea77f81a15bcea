// Scroll detection: when the text of a window moved by whole rows since the last paint, the
// block of rows that still shows the same images is moved on the screen with one scroll, its
// previous images are moved along, and only the uncovered rows are left to the comparison.
//
// The screen record holds how far the text moved (scroll_amount: positive, moved up) and an
// anchor row that belongs to no moved block (the cursor row when the cursor moved with the
// window; the row count for a scroll down by command, -1 for a scroll up).
#pragma once

#include <cstdint>

#include "engine/display/painting/paint_target.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

void DetectWindowScroll(EditScreen* screen, PaintTarget& target, int32_t row_count);
bool SameRowImage(const EditScreen& screen, const ScreenLine& n, const ScreenLine& p);
// Marks the previous images of rows top / line height .. bottom / line height unknown.
void InvalidateRowBand(EditScreen* screen, int32_t top, int32_t bottom, int32_t row_count);
// Copies everything of a row image except its buffers' identity.
void CopyRowImage(const ScreenLine& from, ScreenLine* to);

}  // namespace engine
