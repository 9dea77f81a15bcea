/*
 * Appends zeroed items to an array that realloc enlarges by a fixed step, and releases it.
 */
#include "common/grow_array.h"

#include <cstdlib>
#include <cstring>

namespace common {

void* AllocArrayItem(GrowArray* array) {
    if (array->count == array->capacity) {
        const int64_t growth = array->growth < 1 ? 1 : array->growth;
        const int64_t capacity = int64_t(array->capacity) + growth;
        // The sum is made in 64 bits, so it cannot wrap before this test.
        if (capacity > INT32_MAX) return nullptr;
        // Kept in a local first: when realloc fails, the old block is still valid and still owned
        // by the array.
        void* base = std::realloc(array->base, size_t(capacity) * size_t(array->item_size));
        if (!base) return nullptr;
        array->base = base;
        array->capacity = int32_t(capacity);
    }
    void* item = ArrayItem(array, array->count++);
    std::memset(item, 0, size_t(array->item_size));
    return item;
}

void ReleaseGrowArray(GrowArray* array) {
    std::free(array->base);
    *array = GrowArray::Make(array->item_size, array->growth);
}

}  // namespace common
