// Storage faults for tests: the cache runs out of room for new blocks after `allowed` more were
// made, as memory and the spill file do, until the object goes.
#pragma once

#include "common/error_codes.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/storage_faults.h"
#include "engine/storage/testing/block_cache_testing.h"

namespace engine {

class NewBlocksRunOut final : public StorageFaults {
  public:
    NewBlocksRunOut(BlockCache& cache, int allowed) : cache_(cache), allowed_(allowed) {
        SetStorageFaults(cache_, this);
    }
    ~NewBlocksRunOut() override { SetStorageFaults(cache_, nullptr); }
    NewBlocksRunOut(const NewBlocksRunOut&) = delete;
    NewBlocksRunOut& operator=(const NewBlocksRunOut&) = delete;

    int BeforeNewBlock() override { return allowed_-- > 0 ? 0 : kErrNotEnoughMemory; }

  private:
    BlockCache& cache_;
    int allowed_;
};

}  // namespace engine
