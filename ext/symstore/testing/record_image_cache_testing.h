// The functions of record_image_cache.h that only tests call: kept out of that header, so that it
// declares only what the library uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "ext/symstore/blocks/record_image_cache.h"

namespace symstore {

// Copies held.
int32_t CopyCount(const RecordImageCache& copies);
// The key head kept beside the copy of `position`: 0 when there is no copy or no head.
uint64_t FindHead(const RecordImageCache& copies, int32_t position);

}  // namespace symstore
