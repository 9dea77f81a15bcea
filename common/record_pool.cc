/*
 * Allocation pops the free list first, then advances the high-water mark, and enlarges the array
 * only when both are exhausted. Freeing checks the pointer and pushes its record back on the list.
 * Since links are indexes, not pointers, the list survives a move of the array, whereas a record
 * pointer held across an allocation may go stale.
 */
#include "common/record_pool.h"

#include <cstdlib>
#include <cstring>

namespace common {

namespace {

int32_t FirstRecords(const RecordPool* pool) {
    const int32_t first = pool->growth & 0xFFFF;
    return first < 1 ? 1 : first;
}

int64_t AddedRecords(const RecordPool* pool) {
    const int64_t percent = uint32_t(pool->growth) >> 16;
    if (!percent) return FirstRecords(pool);
    // Rounds down: 50 percent of 5 records adds 2, and of 1 record gives 0, raised to 1 so that
    // growth always makes room.
    const int64_t added = int64_t(pool->capacity) * percent / 100;
    return added < 1 ? 1 : added;
}

int32_t ReadWord(const void* record, int word) {
    int32_t w;
    std::memcpy(&w, static_cast<const char*>(record) + 4 * word, 4);
    return w;
}

void WriteWord(void* record, int word, int32_t w) {
    std::memcpy(static_cast<char*>(record) + 4 * word, &w, 4);
}

// Enlarges the array; the new records are zeroed. On failure nothing changes.
bool Grow(RecordPool* pool) {
    const int64_t capacity =
        pool->base ? int64_t(pool->capacity) + AddedRecords(pool) : FirstRecords(pool);
    if (capacity > INT32_MAX) return false;
    const size_t old_bytes = size_t(pool->capacity) * size_t(pool->record_size);
    const size_t new_bytes = size_t(capacity) * size_t(pool->record_size);
    const auto old_address = reinterpret_cast<uintptr_t>(pool->base);
    auto* base = static_cast<char*>(std::realloc(pool->base, new_bytes));
    if (!base) return false;
    std::memset(base + old_bytes, 0, new_bytes - old_bytes);
    pool->base = base;
    pool->capacity = int32_t(capacity);
    const auto new_address = reinterpret_cast<uintptr_t>(base);
    // The first allocation has no old address, so nothing needs relocating. The pool already holds
    // its new base and capacity when the callback runs.
    if (old_address && new_address != old_address && pool->relocate) {
        pool->relocate(ptrdiff_t(new_address - old_address));
    }
    return true;
}

}  // namespace

void* AllocPoolRecord(RecordPool* pool) {
    int32_t index;
    if (pool->free_head >= 0) {
        index = pool->free_head;
        pool->free_head = ReadWord(PoolRecordAt(pool, index), 1);
    } else {
        // A fresh pool has both counts at 0, so its first allocation lands here and creates the
        // array.
        if (pool->high_water == pool->capacity && !Grow(pool)) return nullptr;
        index = pool->high_water++;
    }
    void* record = PoolRecordAt(pool, index);
    std::memset(record, 0, size_t(pool->record_size));
    WriteWord(record, 0, 1);
    return record;
}

bool IsPoolRecordValid(const RecordPool* pool, int32_t index) {
    return index >= 0 && index < pool->capacity && ReadWord(PoolRecordAt(pool, index), 0) != 0;
}

void FreePoolRecord(RecordPool* pool, void* record) {
    if (!pool->base || record < pool->base) return;
    const ptrdiff_t offset = static_cast<char*>(record) - static_cast<char*>(pool->base);
    // The index division truncates: with 16-byte records, offset 20 would give index 1 and free a
    // record the pointer does not start.
    if (offset % pool->record_size != 0) return;
    const int32_t index = PoolRecordIndex(pool, record);
    // Also stops a second free of the same record, which would link it to itself.
    if (!IsPoolRecordValid(pool, index)) return;
    WriteWord(record, 0, 0);
    WriteWord(record, 1, pool->free_head);
    pool->free_head = index;
}

void ReleaseRecordPool(RecordPool* pool) {
    std::free(pool->base);
    *pool = RecordPool::Make(pool->record_size, pool->growth, pool->relocate);
}

}  // namespace common
