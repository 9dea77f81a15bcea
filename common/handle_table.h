// Tables of fixed-size records addressed by small integer handles (windows, buffers,
// positions, lexer definitions, tree nodes, ...), so that macros, extension libraries and
// saved state can name a record without holding its address.
//
// Handles count from 0: the first record allocated gets handle 0. Every record's first 32-bit
// word holds its own handle. Records never move: each growth allocates a separate block for
// the new records, so a record pointer stays valid for the life of the program; the memory of
// a freed record stays with the table and is handed out again (most recently freed first).
// When every slot is taken, the slot array doubles. Slot arrays and record blocks come from
// the sub-allocator. A table starts zeroed apart from its record size, initial capacity and a
// free head of -1 (`HandleTable::Make`); nothing is allocated before the first record.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

struct HandleSlot {
    void* record;       // the record of this handle; set for every slot below the capacity
    int32_t in_use;     // 1 while the handle is allocated, else 0
    int32_t next_free;  // next handle of the free list while free, -1 at its end
};

struct HandleTable {
    HandleSlot* slots;
    int32_t free_head;         // first handle of the free list, -1 when empty
    int32_t capacity;          // slots (and records) allocated
    int32_t high_water;        // handles ever handed out; every handle is below it
    int32_t record_size;       // bytes of one record, at least 4
    int32_t initial_capacity;  // slots and records created on first use

    static constexpr HandleTable Make(int32_t record_size, int32_t initial_capacity) {
        return {nullptr, -1, 0, 0, record_size, initial_capacity};
    }
};

// A zeroed record whose word 0 holds its handle, its slot marked in use; null when memory is
// short (the table is then unchanged).
void* AllocHandle(HandleTable* table);
// True when 0 <= handle < high-water count and the slot is in use.
bool IsHandleValid(const HandleTable* table, int32_t handle);
// The record of a valid handle, else null.
void* GetHandleRecord(const HandleTable* table, int32_t handle);
// Returns the record's handle to the free list; the record memory stays for reuse. A record
// whose slot is not in use (freed already, or not of this table) is refused: nothing changes,
// and the test build asserts.
void FreeHandle(HandleTable* table, void* record);
// Gives every slot array and record block back to the sub-allocator and zeroes the table
// (keeping its parameters). Every record pointer of the table becomes invalid.
void ReleaseHandleTable(HandleTable* table);

}  // namespace common
