// StorageFaults: a test's way to make the block cache fail on demand. A cache has none in the
// program; a test sets one on its cache (SetStorageFaults,
// testing/block_cache_testing.h) and takes it off again, and the
// cache asks it before each new block is made. An error code it answers fails the request as a
// lack of memory or of spill room would, before anything is changed, so the callers' handling of
// such failures part-way through an operation can be tested.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

class StorageFaults {
  public:
    virtual ~StorageFaults() = default;
    // 0 lets the cache make a new block; an error code fails the request with that code.
    virtual int BeforeNewBlock() = 0;
};

}  // namespace engine
