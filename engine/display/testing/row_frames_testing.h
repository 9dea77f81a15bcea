// The functions of row_frames.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/display/painting/row_frames.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Removes the painted focus rectangle when `set` is false (its row is filled white and
// painted again by the next comparison) and makes `row` the focus row (set) or none.
void MoveListFocusRow(EditScreen* screen, PaintTarget& target, int32_t row, bool set);

}  // namespace engine
