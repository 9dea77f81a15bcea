// The functions of hash_index.h that only tests call: kept out of that header, so that it
// declares only what the library uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "ext/symstore/database/hash_index.h"

namespace symstore {

// The number of buckets, and of entries in them.
int32_t Buckets(const HashIndex& index);
int32_t Entries(const HashIndex& index);

}  // namespace symstore
