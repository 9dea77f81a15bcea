// The functions of tag_partner_cache.h that only tests call: kept out of that header, so that it
// declares only what the library uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "ext/symstore/tags/tag_partner_cache.h"

namespace symstore {

// An off cache holds nothing and filters nothing (every pairing walks the index).
void SetPartnerCacheEnabled(PartnerCache& cache, bool enabled);
// The number of slots (a power of two, at least kWays; few, to see groups pass through);
// forgets every group.
void SetPartnerCacheSlots(PartnerCache& cache, int32_t slots);
// How many times Find found its key's group.
int64_t PartnerCacheHits(const PartnerCache& cache);

}  // namespace symstore
