/*
 * Hands out records by integer handle, taking a freed handle first, then the next unused slot, and
 * growing the table only when neither exists. Growth replaces the slot array but adds a separate
 * block of records, so slots move while records stay put. The handle stored in a record's first
 * word leads back to its slot when the record is freed, so callers must not overwrite it.
 */
#include "common/handle_table.h"

#include <cassert>
#include <cstring>

#include "common/suballoc.h"

namespace common {

namespace {

// Records are laid out at this stride so that pointer fields stay aligned.
int64_t RecordStride(const HandleTable* table) {
    // At least 4 bytes leave room for the handle word; rounding up to a multiple of 8 turns a size
    // of 12 into 16.
    const int64_t size = table->record_size < 4 ? 4 : table->record_size;
    return (size + 7) & ~int64_t(7);
}

int32_t InitialCapacity(const HandleTable* table) {
    return table->initial_capacity < 1 ? 1 : table->initial_capacity;
}

// Gives the table `new_capacity` slots, the new ones pointing into one new block of records.
// Copies the old slots; on failure nothing changes.
bool GrowSlots(HandleTable* table, int32_t new_capacity) {
    const int32_t old_capacity = table->capacity;
    const int64_t added = int64_t(new_capacity) - old_capacity;
    auto* slots = static_cast<HandleSlot*>(PoolAlloc(int64_t(new_capacity) * sizeof(HandleSlot)));
    if (!slots) return false;
    const int64_t stride = RecordStride(table);
    // Both allocations are made before the table is touched, so a failure here only has to give
    // back the new slot array.
    auto* records = static_cast<char*>(PoolAlloc(added * stride));
    if (!records) {
        PoolFree(slots);
        return false;
    }
    if (old_capacity) std::memcpy(slots, table->slots, size_t(old_capacity) * sizeof(HandleSlot));
    for (int64_t i = 0; i < added; ++i) {
        slots[old_capacity + i] = {records + i * stride, 0, -1};
    }
    PoolFree(table->slots);
    table->slots = slots;
    table->capacity = new_capacity;
    return true;
}

}  // namespace

void* AllocHandle(HandleTable* table) {
    int32_t handle;
    if (table->free_head >= 0) {
        handle = table->free_head;
        table->free_head = table->slots[handle].next_free;
    } else {
        if (table->high_water == table->capacity) {
            const int32_t capacity = table->capacity;
            // Keeps the doubling below within 32 bits.
            if (capacity > INT32_MAX / 2) return nullptr;
            if (!GrowSlots(table, capacity ? capacity * 2 : InitialCapacity(table))) {
                return nullptr;
            }
        }
        handle = table->high_water++;
    }
    HandleSlot& slot = table->slots[handle];
    // Clears the whole stride, since a reused record still holds its old contents. It must come
    // before the handle is stored, or it would wipe it.
    std::memset(slot.record, 0, size_t(RecordStride(table)));
    std::memcpy(slot.record, &handle, sizeof handle);
    slot.in_use = 1;
    slot.next_free = -1;
    return slot.record;
}

bool IsHandleValid(const HandleTable* table, int32_t handle) {
    return handle >= 0 && handle < table->high_water && table->slots[handle].in_use;
}

void* GetHandleRecord(const HandleTable* table, int32_t handle) {
    return IsHandleValid(table, handle) ? table->slots[handle].record : nullptr;
}

void FreeHandle(HandleTable* table, void* record) {
    int32_t handle;
    std::memcpy(&handle, record, sizeof handle);
    // Comparing addresses as well refuses a record of another table that happens to carry a handle
    // in use here.
    const bool owned = IsHandleValid(table, handle) && table->slots[handle].record == record;
    assert(owned && "freeing a handle that is not in use");
    if (!owned) return;
    HandleSlot& slot = table->slots[handle];
    slot.in_use = 0;
    slot.next_free = table->free_head;
    table->free_head = handle;
}

void ReleaseHandleTable(HandleTable* table) {
    // Record blocks start at slot 0 and at every slot index where a doubling began.
    if (table->capacity) {
        PoolFree(table->slots[0].record);
        // Retraces the growth steps: with an initial capacity of 4 and 16 slots, blocks begin at
        // 0, 4 and 8. The initial capacity must therefore not change while the table holds slots.
        // The slot array goes last because the block addresses are read from it.
        for (int32_t at = InitialCapacity(table); at < table->capacity; at *= 2) {
            PoolFree(table->slots[at].record);
        }
    }
    PoolFree(table->slots);
    *table = HandleTable::Make(table->record_size, table->initial_capacity);
}

}  // namespace common
