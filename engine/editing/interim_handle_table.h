// INTERIM stand-in for the common library's handle table (common/handle_table.h), which is
// being written at the same time. It has the same behaviour the records rely on: handles count
// from 0, a freed handle is reused first (LIFO free list), the slot array doubles when full and
// records never move. Replace it with the common one when that lands; nothing outside
// record_tables.cc includes this file.
#pragma once

#include <cstdint>
#include <cstring>

#include "common/suballoc.h"

namespace interim {

struct HandleSlot {
    void* record;
    int32_t in_use;
    int32_t next_free;
};

struct HandleTable {
    HandleSlot* slots = nullptr;
    int32_t free_head = -1;
    int32_t capacity = 0;
    int32_t high_water = 0;
    int32_t record_size = 0;
    int32_t initial_capacity = 0;
};

inline bool Grow(HandleTable* t) {
    const int32_t added = t->capacity == 0 ? t->initial_capacity : t->capacity;
    auto* slots =
        static_cast<HandleSlot*>(PoolAlloc(int64_t(t->capacity + added) * sizeof(HandleSlot)));
    auto* block = static_cast<char*>(PoolAlloc(int64_t(added) * t->record_size));
    if (!slots || !block) {
        PoolFree(slots);
        PoolFree(block);
        return false;
    }
    if (t->capacity) std::memcpy(slots, t->slots, size_t(t->capacity) * sizeof(HandleSlot));
    for (int32_t i = 0; i < added; ++i) {
        slots[t->capacity + i] = {block + size_t(i) * size_t(t->record_size), 0, -1};
    }
    PoolFree(t->slots);
    t->slots = slots;
    t->capacity += added;
    return true;
}

inline void* AllocHandle(HandleTable* t) {
    int32_t h;
    if (t->free_head >= 0) {
        h = t->free_head;
        t->free_head = t->slots[h].next_free;
    } else {
        if (t->high_water >= t->capacity && !Grow(t)) return nullptr;
        h = t->high_water++;
    }
    HandleSlot& slot = t->slots[h];
    std::memset(slot.record, 0, size_t(t->record_size));
    std::memcpy(slot.record, &h, sizeof h);
    slot.in_use = 1;
    return slot.record;
}

inline bool IsHandleValid(const HandleTable* t, int32_t h) {
    return h >= 0 && h < t->high_water && t->slots[h].in_use;
}

inline void FreeHandle(HandleTable* t, void* record) {
    int32_t h;
    std::memcpy(&h, record, sizeof h);
    t->slots[h].in_use = 0;
    t->slots[h].next_free = t->free_head;
    t->free_head = h;
}

}  // namespace interim
