// Growable arrays of fixed-size items on the C heap: items are appended and dropped only at the
// end; the array moves when it grows, so callers keep indexes, not item pointers.
// `growth` items make up the first array and are added at each growth.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/common_namespace.h"

namespace common {

struct GrowArray {
    void* base;
    int32_t capacity;   // items allocated
    int32_t count;      // items in use
    int32_t item_size;  // bytes of one item
    int32_t growth;     // items of the first array and of each growth (at least 1 is used)

    static constexpr GrowArray Make(int32_t item_size, int32_t growth) {
        return {nullptr, 0, 0, item_size, growth};
    }
};

// A zeroed new last item; null when memory is short (the array then is unchanged).
void* AllocArrayItem(GrowArray* array);
// The item at a valid index.
inline void* ArrayItem(const GrowArray* array, int32_t index) {
    return static_cast<char*>(array->base) + ptrdiff_t(index) * array->item_size;
}
// Gives the items back to the C heap and empties the array (keeping its parameters).
void ReleaseGrowArray(GrowArray* array);

}  // namespace common
