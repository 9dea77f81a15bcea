// The functions of block_copies.h that only tests call: kept out of that header, so that it
// declares only what the library uses. They are defined beside the others.
#pragma once

#include <cstdint>
#include <string>

#include "ext/symstore/blocks/block_copies.h"

namespace symstore {

// Copies held.
int32_t CopyCount(const BlockCopies& copies);
// The copies' invariants; false with the first broken one in `why` (when given).
bool CheckBlockCopiesInvariants(const BlockCopies& copies, std::string* why = nullptr);

}  // namespace symstore
