// The functions of difference_coloring.h that only tests call: kept out of that header, so
// that it declares only what the library uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "ext/nxvcs/difference/difference_coloring.h"

namespace nxvcs {

// The partner window of buffer `buffer_id` in the coloring (0: none).
int32_t PartnerOf(const DifferenceColoring& coloring, int32_t buffer_id);

}  // namespace nxvcs
