// The character colours of a changed line pair, which the word difference computes: asked for
// every pair of lines that stand opposite each other but differ. 0 when the lines are similar
// enough to be shown side by side (their colours are then stored with `store` set), non-zero
// when they are to be shown as blocks.
#pragma once

#include <cstdint>

namespace nxvcs {

// Until the word difference is part of the library, every changed pair is shown as blocks.
int UpdateChangedPairColors(int32_t window_a, int32_t line_a, int32_t window_b, int32_t line_b,
                            int32_t store);

}  // namespace nxvcs
