// A name heap's three records in memory: written the way a save writes them and read back.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/macro/core/names_heap.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct HeapImage {
    std::vector<uint8_t> control, area, slots;
    bool operator==(const HeapImage&) const = default;
};

// Compacts first, as a save does, so the area holds no garbage.
inline HeapImage WriteHeapImage(NameHeap* heap) {
    CompactNameHeap(heap);
    HeapImage image;
    image.control.resize(kNameHeapControlBytes);
    image.area.resize(NameHeapUsedBytes(heap));
    image.slots.resize(size_t(heap->count) * 4);
    WriteNameHeapControl(heap, image.control.data());
    WriteNameHeapArea(heap, image.area.data());
    WriteNameHeapSlots(heap, image.slots.data());
    return image;
}

inline int ReadHeapImage(NameHeap* heap, const HeapImage& image) {
    return ReadNameHeapRecords(heap, image.control.data(), int64_t(image.control.size()),
                               image.area.data(), int64_t(image.area.size()), image.slots.data(),
                               int64_t(image.slots.size()));
}

}  // namespace engine
