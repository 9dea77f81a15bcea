// Text forms of numeric properties: number lists (margins, tab stops) and the parser of margin
// settings.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The values as decimal text, each followed by a blank, up to `count` values; with
// `stop_at_zero`, the list ends before the first 0. Cut at `capacity` bytes.
void FormatNumberList(lstr* out, int32_t capacity, const int32_t* values, int32_t count,
                      bool stop_at_zero);

// Up to `count` (at most 3) blank-separated positive integers into values[0..2]: left, right,
// new-paragraph margin. Missing ones default: left 1; right 74 when left is below 72, else left +
// 70; new-paragraph the left margin. Success (0) when right - 1 > left; otherwise, and for any word
// that is not a positive integer, `values` stay as they were, rc is set to -2005 "Error in margin
// settings" and -2005 is returned.
int32_t ParseMarginSettings(const lstr* text, int32_t* values, int32_t count);

}  // namespace engine
