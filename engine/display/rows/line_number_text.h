// The text of the line-number column: the number right-aligned in width - 1 characters and a
// ":" after it, blank-padded to the column's width.
//
// A number is never shown cut to another number. The row builder widens the column to the
// widest number it shows (at most 10 characters); a number that still does not fit shows its
// digit places filled with kLineNumberOverflowFill.
#pragma once

#include <cstdint>

#include "engine/display/screen/edit_screen.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr char kLineNumberOverflowFill = '#';

// Writes `width` characters (0..10) for the number; number < 0 writes blanks (filler rows and
// imaginary lines). False when the number did not fit (the overflow fill was written).
bool FormatLineNumberText(int32_t number, int32_t width, char out[kLineNumberWidthMax]);

// The column width that shows the number whole: its digits and the ":" (at most 10).
int32_t LineNumberWidthFor(int32_t number);

}  // namespace engine
