// The word difference: two buffers compared word by word instead of line by line. Each line of
// A is then paired with the line of B that received more than half of its words, which finds
// changed lines even when lines were split, joined or slightly reordered. Paired lines that
// differ are flagged 0x400 with character colors; the rest is shown with the same rows,
// padding lines and block flags as a line difference.
#pragma once

#include <cstdint>

#include "ext/nxvcs/difference/difference_coloring.h"
#include "ext/nxvcs/difference/difference_engine.h"

namespace nxvcs {

// The result of a word difference asked to write a listing, which it does not do.
inline constexpr int kWordListingRejected = -52;

// Compares view A from line start_a with view B from line start_b (0: the first line) under the
// comparison bits of `options`; with a gauge window its progress is shown. Returns 0 when no
// difference was found (files-matched is then set), 1 otherwise or when a buffer cannot be
// read, kWordListingRejected with kWriteListing. The current view is kept.
int RunWordDifference(DifferenceEngine& engine, DifferenceColoring& coloring, int32_t view_a,
                      int32_t view_b, uint32_t options, int32_t gauge, int32_t start_a,
                      int32_t start_b);

}  // namespace nxvcs
