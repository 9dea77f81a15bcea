// Moving a position over visible lines: lines hidden by selective display (flag 0x1000) and
// imaginary padding lines (0x200000) are passed without being counted, and the screen rows the
// motion crosses are added up, so that a view's cursor row can follow its line.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

class BlockCache;
struct TextStore;

enum class LineStep : int8_t { kPrevious = -1, kNext = 1 };

struct VisibleMotion {
    // Every line counts towards the count; only visible lines change the row.
    bool count_hidden = false;
    // Imaginary lines do not count towards the count (moving up, leaving one uses no step;
    // moving down, reaching one uses none); hidden lines do, and every step onto a line that is
    // not hidden moves the row.
    bool skip_imaginary = false;
};

// Moves the position `count` lines (count <= 0: nothing), adding the screen rows passed to
// `*row_delta` (negative when moving up). Without hidden and imaginary lines in the buffer
// every line is one row. 0; -2024 "Bottom of file" or -2025 "Top of file" when the buffer ends
// first (the position then stands where the motion stopped); or a read error.
int MoveLinesVisible(BlockCache& cache, TextStore& store, LinePosition* position, LineStep step,
                     int32_t count, int32_t* row_delta, VisibleMotion how);

}  // namespace engine
