// Pools of fixed-size records in one relocatable array (menus, fonts, colors, timers, ...),
// addressed by their index.
//
// Every record begins with two 32-bit words: word 0 is 1 while the record is in use and 0 while
// it is free; word 1 links free records (the index of the next one, -1 at the end). The array
// comes from the C heap and moves when it grows: owners that keep record pointers fix them in
// the relocation callback, which is told the distance the array moved. Records are handed out
// most recently freed first, else the next never-used index. The very first record has index
// 0; pools whose index 0 must stay invalid take that record once and never use it. Memory
// beyond the high-water count is kept zeroed, so it never looks like a record in use.
//
// Growth: the low 16 bits of `growth` give the records of the first array and, when the high
// 16 bits are 0, the records added at each growth; a non-zero high half is a percentage of the
// capacity added instead (at least one record).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/common_namespace.h"

namespace common {

using RecordRelocateFn = void (*)(ptrdiff_t distance);

struct RecordPool {
    void* base;                 // the records (moves when the pool grows)
    int32_t free_head;          // index of the first free record, -1 when none
    int32_t capacity;           // records in the array
    int32_t high_water;         // records ever handed out
    int32_t record_size;        // bytes of one record, at least 8
    int32_t growth;             // see above
    RecordRelocateFn relocate;  // may be null

    static constexpr RecordPool Make(int32_t record_size, int32_t growth,
                                     RecordRelocateFn relocate = nullptr) {
        return {nullptr, -1, 0, 0, record_size, growth, relocate};
    }
};

// The growth word for a first array of `first` records that then grows by `percent` percent.
constexpr int32_t RecordPoolGrowthPercent(int32_t percent, int32_t first) {
    return int32_t((uint32_t(percent) << 16) | (uint32_t(first) & 0xFFFF));
}

// A zeroed record with word 0 = 1; null when memory is short (the pool then is unchanged).
void* AllocPoolRecord(RecordPool* pool);
// True when 0 <= index < capacity and the record's word 0 is non-zero.
bool IsPoolRecordValid(const RecordPool* pool, int32_t index);
// The record at an index (valid or not; the index must be below the capacity).
inline void* PoolRecordAt(const RecordPool* pool, int32_t index) {
    return static_cast<char*>(pool->base) + ptrdiff_t(index) * pool->record_size;
}
// Index of a record of the pool.
inline int32_t PoolRecordIndex(const RecordPool* pool, const void* record) {
    return int32_t((static_cast<const char*>(record) - static_cast<const char*>(pool->base)) /
                   pool->record_size);
}
// When the record is valid: word 0 = 0 and it goes to the head of the free list; otherwise
// nothing happens.
void FreePoolRecord(RecordPool* pool, void* record);
// Gives the array back to the C heap and resets the pool (keeping its parameters).
void ReleaseRecordPool(RecordPool* pool);

}  // namespace common
