/*
 * Answers 1 for any pair, without looking at its arguments.
 */
#include "ext/nxvcs/changed_pair_colors.h"

namespace nxvcs {

int UpdateChangedPairColors(int32_t, int32_t, int32_t, int32_t, int32_t) {
    return 1;
}

}  // namespace nxvcs
