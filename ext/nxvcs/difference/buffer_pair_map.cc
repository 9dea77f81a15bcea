/*
 * Looks up a buffer's partner window in a vector where 0 means none, so negative, cleared and
 * out-of-range ids all read alike.
 */
#include "ext/nxvcs/difference/buffer_pair_map.h"

#include <algorithm>

namespace nxvcs {

void BufferPairMap::Set(int32_t buffer_id, int32_t partner_window) {
    if (buffer_id < 0) return;
    const size_t index = static_cast<size_t>(buffer_id);
    // Id 20 on the initial 20 entries grows them to 40, zero-filled.
    if (index >= partners_.size()) partners_.resize(std::max(2 * index, index + 2), 0);
    partners_[index] = partner_window;
}

void BufferPairMap::Clear(int32_t buffer_id) {
    if (buffer_id >= 0 && static_cast<size_t>(buffer_id) < partners_.size())
        partners_[static_cast<size_t>(buffer_id)] = 0;
}

int32_t BufferPairMap::PartnerOf(int32_t buffer_id) const {
    if (buffer_id < 0 || static_cast<size_t>(buffer_id) >= partners_.size()) return 0;
    return partners_[static_cast<size_t>(buffer_id)];
}

}  // namespace nxvcs
