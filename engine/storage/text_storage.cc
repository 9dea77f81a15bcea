/*
 * Holds the program's single BlockCache and puts plain functions in front of it. InitTextStorage
 * picks the block sizes and limit and then sets cache size, spill directory and callbacks.
 * SizeTextStorage runs it again with the kept settings while no block exists. The allocation calls
 * use the C heap directly until the cache is initialized.
 */
#include "engine/storage/text_storage.h"

#include <cstdlib>
#include <string>

#include "engine/storage/block_cache.h"

namespace engine {

namespace {

// The one block cache of the program (the design's global BlockCache record).
BlockCache g_block_cache;

}  // namespace

BlockCache& GlobalBlockCache() {
    return g_block_cache;
}

int InitTextStorage(int32_t cache_kilobytes, const char* spill_directory, int32_t text_megabytes,
                    const StorageCallbacks* callbacks) {
    BlockSizes sizes = ChooseBlockSizes(text_megabytes);
    // Widened before the shift, since 2048 << 20 would overflow 32 bits; 64 gives 67108864 bytes.
    int64_t limit = text_megabytes > 0 ? int64_t(text_megabytes) << 20 : kDefaultCacheBytes;
    int rc = g_block_cache.Init(sizes, limit);
    if (rc < 0) return rc;
    g_block_cache.SetCacheSize(cache_kilobytes);
    g_block_cache.spill().SetDirectory(spill_directory != nullptr ? spill_directory : "");
    g_block_cache.callbacks() = callbacks != nullptr ? *callbacks : StorageCallbacks{};
    return 0;
}

int SizeTextStorage(int32_t text_megabytes) {
    if (g_block_cache.highest_index() >= 0) return 1;
    // Directory and callbacks are copied, because InitTextStorage assigns to the very fields they
    // come from.
    const std::string directory = g_block_cache.spill().directory();
    const StorageCallbacks callbacks = g_block_cache.callbacks();
    return InitTextStorage(-1, directory.c_str(), text_megabytes, &callbacks);
}

int32_t TextBlockDataSize() {
    return g_block_cache.sizes().data_size;
}

int32_t SetCacheSize(int32_t kilobytes) {
    return g_block_cache.SetCacheSize(kilobytes);
}

void DeleteSpillFile() {
    g_block_cache.spill().Delete();
}

void ShutdownTextStorage() {
    g_block_cache.Shutdown();
}

void* AllocOrEvict(size_t size) {
    if (!g_block_cache.initialized()) return std::malloc(size);
    return g_block_cache.AllocOrEvict(size);
}

void* ReallocOrEvict(void* block, size_t size) {
    if (!g_block_cache.initialized()) return std::realloc(block, size);
    return g_block_cache.ReallocOrEvict(block, size);
}

}  // namespace engine
