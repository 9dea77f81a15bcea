// Two versions of a conflicting region set side by side as a line difference would show them:
// equal lines opposite each other, lines of one side opposite padding, and changed pairs either
// side by side (similar lines, flag 0x400) or as two blocks (flag 0x800 against padding).
#pragma once

#include <cstdint>
#include <vector>

#include "ext/nxvcs/line_normalizer.h"

namespace nxvcs {

// One row of one side: the side's line (0-based index), or -1 for a padding line, and its
// difference flag (0, kFlagChangedPair, kFlagOneSide, or kFlagPadding for padding).
struct AlignedLine {
    int32_t line = -1;
    int32_t flag = 0;
};

struct AlignedRegions {
    std::vector<AlignedLine> first, second;  // always of equal length
};

AlignedRegions AlignRegions(const std::vector<Bytes>& first, const std::vector<Bytes>& second);

}  // namespace nxvcs
