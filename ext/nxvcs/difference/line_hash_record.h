// The fingerprints of one buffer from a start line to its end, built in one of two ways:
//   fast path: the bytes are read in place through the read cursor, line-end bytes included;
//              used when no normalising option is set and both buffers share their line ends;
//   text path: each line is read as text (no line-end bytes), normalised when options ask,
//              and, unless the comparison is too large, kept as a copy for the verification.
// Both buffers of one comparison always take the same path.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ext/nxvcs/line_normalizer.h"

namespace nxvcs {

struct LineHashRecord {
    // Line k of the compared range at index k - 1; never 0.
    std::vector<uint16_t> fingerprints;
    // The line texts as fingerprinted (text path, not too large), else empty.
    std::vector<Bytes> copies;
    int32_t line_count = 0;
    bool kept_copies = false;  // `copies` holds every line
};

// Arrays grow by this many lines at a time.
inline constexpr size_t kHashGrowthLines = 5000;

// Build a record for `view`'s buffer from `start_line` (0 or 1: the first line) to its end and
// store the line count in the record and in *line_count. 0, or 1 when memory runs out (*record
// then empty). The current view is restored.
int HashBufferFast(std::unique_ptr<LineHashRecord>& record, int32_t view, int32_t* line_count,
                   int32_t start_line);
int HashBufferLines(std::unique_ptr<LineHashRecord>& record, int32_t view, uint32_t options,
                    bool too_large, int32_t* line_count, int32_t start_line,
                    LineNormalizer& normalizer);

}  // namespace nxvcs
