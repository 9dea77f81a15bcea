// A growable array of cell indexes with a free-slot list: the global-cell table (its slots
// name the cells of global variables) and the evaluation stack (its slots name the stack's
// cells). Slots hold cell indexes rather than addresses, so nothing needs fixing when the cell
// pool moves.
//
// Slot 0 is reserved: it is the end marker of the free-slot list, whose links are slot numbers
// kept in the free slots themselves. `position` is a slot number that the owner moves (the
// evaluation stack keeps its top there). Slots 1 .. count - 1 are in use or free.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct PointerArray {
    int32_t* slots = nullptr;
    int32_t capacity = 0;        // slots allocated
    int32_t count = 0;           // slots in use, slot 0 included; the end is slot `count`
    int32_t growth_percent = 0;  // growth: capacity * percent / 100 more slots
    int32_t maximum = 0;         // most slots ever; 0 or below: no limit
    int32_t free_head = 0;       // first free slot, 0 when none
    int32_t position = 0;        // a slot number kept for the owner
};

// capacity = max(n, 2), count 1; 0, or -1 when memory is short (slots stay null).
int InitPointerArray(PointerArray* array, int32_t n, int32_t percent, int32_t maximum);
void DestroyPointerArray(PointerArray* array);
// Appends a slot (growing when full; growth drops any free-slot list); its number, or 0 when
// the array cannot grow (memory, or the maximum reached).
int32_t PushPointerSlot(PointerArray* array);
// A free slot when there is one, else as PushPointerSlot.
int32_t AllocPointerSlot(PointerArray* array);
void FreePointerSlot(PointerArray* array, int32_t index);
// Removes the last slot.
void PopPointerSlot(PointerArray* array);

}  // namespace engine
