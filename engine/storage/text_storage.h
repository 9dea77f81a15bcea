// Text storage as the rest of the engine starts, sizes and ends it: the one global block cache
// and the calls the macro interpreter and the engine's start and end make on it.
//
// Calling order: InitTextStorage once at start-up, before any file is loaded; SetCacheSize
// whenever the macros change the cache size; DeleteSpillFile once at termination.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class BlockCache;
struct StorageCallbacks;

// The global cache; valid between InitTextStorage and ShutdownTextStorage.
BlockCache& GlobalBlockCache();

// Chooses the block size from `text_megabytes` (the "sm" option, 0 when absent), makes the
// block table and the first nodes, and remembers the spill directory (null or empty: the
// per-user temporary directory). The cache limit is `cache_kilobytes` when >= 0, else the text
// memory when given, else 256 MiB. The callbacks are how the cache asks and tells the user
// (null: it asks nothing and shows nothing; the editing layer passes its own). 0, or -2029
// "Not enough memory".
int InitTextStorage(int32_t cache_kilobytes, const char* spill_directory, int32_t text_megabytes,
                    const StorageCallbacks* callbacks = nullptr);

// Sizes the storage for `text_megabytes` again (the "sm" option, read only once the command
// line, NORVEX and the ini file are known), keeping its spill directory and callbacks. Only
// while no block was ever made: 0; 1 when blocks exist (nothing changes); -2029.
int SizeTextStorage(int32_t text_megabytes);

// The cache size in KB (see BlockCache::SetCacheSize).
int32_t SetCacheSize(int32_t kilobytes);

// Closes and deletes the spill file, when one was created.
void DeleteSpillFile();

// Allocation from the C heap that evicts cached blocks when memory runs out; null when even
// that fails. Free with std::free.
void* AllocOrEvict(size_t size);
void* ReallocOrEvict(void* block, size_t size);

}  // namespace engine
