/*
 * Manages a growable array of 32-bit slots addressed by index, so growth may move the block
 * without changing the indexes. Slot 0 is never handed out: 0 means both a failed allocation and
 * the end of the free list. That list is threaded through the freed slots themselves.
 */
#include "engine/macro/core/pointer_array.h"

#include <cassert>
#include <cstdlib>

namespace engine {

namespace {

// Slot numbers stay well inside 32 bits.
constexpr int64_t kMostSlots = 1 << 28;

}  // namespace

int InitPointerArray(PointerArray* array, int32_t n, int32_t percent, int32_t maximum) {
    // At least two, leaving one usable slot beside the reserved slot 0.
    int32_t capacity = n < 2 ? 2 : n;
    *array = PointerArray{};
    array->growth_percent = percent;
    array->maximum = maximum;
    // The run-time heap, not the sub-allocator: these arrays exist before it is set up.
    array->slots = static_cast<int32_t*>(std::calloc(size_t(capacity), sizeof(int32_t)));
    if (array->slots == nullptr) return -1;
    array->capacity = capacity;
    array->count = 1;
    return 0;
}

void DestroyPointerArray(PointerArray* array) {
    std::free(array->slots);
    *array = PointerArray{};
}

int32_t PushPointerSlot(PointerArray* array) {
    if (array->slots == nullptr) return 0;
    if (array->count >= array->capacity) {
        // Capacity 100 with 50 percent grows to 150, or to 120 if that is the maximum. Capacity 2
        // with 10 percent rounds back to 2, so the next line forces 3.
        int64_t grown = array->capacity + int64_t(array->capacity) * array->growth_percent / 100;
        if (grown <= array->capacity) grown = array->capacity + 1;
        if (array->maximum > 0 && grown > array->maximum) {
            if (array->capacity >= array->maximum) return 0;
            grown = array->maximum;
        }
        if (grown > kMostSlots) return 0;
        // Kept in a local because a failed realloc leaves the old block valid and still owned by
        // the array.
        auto* slots = static_cast<int32_t*>(std::realloc(array->slots, size_t(grown) * 4));
        if (slots == nullptr) return 0;
        array->slots = slots;
        array->capacity = int32_t(grown);
        array->slots[0] = 0;
        array->free_head = 0;
    }
    int32_t index = array->count++;
    // realloc does not clear the memory it adds.
    array->slots[index] = 0;
    return index;
}

int32_t AllocPointerSlot(PointerArray* array) {
    if (array->free_head == 0) return PushPointerSlot(array);
    int32_t index = array->free_head;
    array->free_head = array->slots[index];
    array->slots[index] = 0;
    return index;
}

void FreePointerSlot(PointerArray* array, int32_t index) {
    assert(index > 0 && index < array->count);
    // Freeing 3, then 5, stores 3 in slot 5 and makes 5 the head, so 5 is reused first.
    array->slots[index] = array->free_head;
    array->free_head = index;
}

void PopPointerSlot(PointerArray* array) {
    assert(array->count > 1);
    --array->count;
}

}  // namespace engine
