// The functions of block_copies.h that only tests call: kept out of that header, so that it
// declares only what the library uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "ext/symstore/blocks/block_copies.h"

namespace symstore {

// Copies held.
int32_t CopyCount(const BlockCopies& copies);

}  // namespace symstore
