// The names heap: a compacting block area under 16-bit handles.
//
// Method: new blocks are carved at the top of one area; a handle whose data grows beyond its
// block gets a new block and leaves the old one as garbage. When the top has no room the area
// is compacted (live blocks slide down in address order); when compaction leaves too little
// room the area is replaced by one sized to the live bytes plus a quarter plus the request, so
// it may also shrink. Slots hold offsets (see the header), so moving the slot array or the area
// never touches the slots.
#include "engine/macro/core/names_heap.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "common/error_codes.h"
#include "common/suballoc.h"

namespace engine {

static_assert(std::endian::native == std::endian::little,
              "the names heap keeps its block headers as their little-endian file image");

namespace {

constexpr uint32_t kNoBlock = ~0u;  // ~offset 0: the slot array's own start
constexpr uint32_t kHeaderBytes = 12;
constexpr int64_t kMaxAreaBytes = INT32_MAX;

bool HasBlock(uint32_t slot) {
    return static_cast<int32_t>(slot) >= 0;
}
uint32_t RoundUp4(uint32_t n) {
    return (n + 3u) & ~3u;
}

uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Store32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Header words of the block whose header starts at `block`.
uint32_t OwnerOf(const NameHeap* heap, uint32_t block) {
    return Load32(heap->area + block);
}
uint32_t CapacityOf(const NameHeap* heap, uint32_t block) {
    return Load32(heap->area + block + 4);
}
uint32_t LengthOf(const NameHeap* heap, uint32_t block) {
    return Load32(heap->area + block + 8);
}

bool IsLiveHandle(const NameHeap* heap, uint16_t handle) {
    return handle != 0 && handle < heap->count;
}

// The handle whose block's data holds the address, and the offset of the address in that data.
// 0 when no live block holds it.
uint16_t FindNameHeapOwner(const NameHeap* heap, const uint8_t* address, uint32_t* offset) {
    for (int32_t h = 1; h < heap->count; ++h) {
        uint32_t slot = heap->slots[h];
        if (!HasBlock(slot)) continue;
        const uint8_t* data = heap->area + slot + 4;
        uint32_t capacity = CapacityOf(heap, slot - 8);
        if (address >= data && address < data + capacity) {
            *offset = static_cast<uint32_t>(address - data);
            return static_cast<uint16_t>(h);
        }
    }
    return 0;
}

// Replaces the area by one of exactly `size` bytes holding the used bytes. Slots are offsets,
// so only the area pointer and its end change.
bool ReplaceArea(NameHeap* heap, uint32_t size) {
    uint8_t* area = static_cast<uint8_t*>(PoolAlloc(size));
    if (area == nullptr) return false;
    if (heap->top != 0) std::memcpy(area, heap->area, heap->top);
    PoolFree(heap->area);
    heap->area = area;
    heap->end = size;
    return true;
}

bool GrowSlots(NameHeap* heap) {
    int64_t capacity = heap->capacity;
    int64_t increment = capacity <= 30 ? 2 * capacity : capacity + capacity / 4;
    if (increment < 1) increment = 1;
    int64_t grown = capacity + increment;
    if (grown > kNameHeapMaxSlots) grown = kNameHeapMaxSlots;
    if (grown <= capacity) return false;
    auto* slots = static_cast<uint32_t*>(PoolAlloc(grown * 4));
    if (slots == nullptr) return false;
    std::memcpy(slots, heap->slots, size_t(heap->count) * 4);
    PoolFree(heap->slots);
    heap->slots = slots;
    heap->capacity = static_cast<int32_t>(grown);
    return true;
}

}  // namespace

int CreateNameHeap(NameHeap* heap, int32_t area_bytes, int32_t slots) {
    assert(area_bytes >= 0 && slots >= 1 && slots <= kNameHeapMaxSlots);
    auto* slot_array = static_cast<uint32_t*>(PoolAlloc(int64_t(slots) * 4));
    auto* area = static_cast<uint8_t*>(PoolAlloc(area_bytes));
    if (slot_array == nullptr || area == nullptr) {
        PoolFree(slot_array);
        PoolFree(area);
        return -1;
    }
    slot_array[0] = kNoBlock;
    *heap = NameHeap{slot_array, 0, 1, slots, area, 0, static_cast<uint32_t>(area_bytes)};
    return 0;
}

void DestroyNameHeap(NameHeap* heap) {
    PoolFree(heap->slots);
    PoolFree(heap->area);
    *heap = NameHeap{};
}

uint16_t AllocNameHeapHandle(NameHeap* heap) {
    if (heap->free_head != 0) {
        uint32_t handle = heap->free_head / 4;
        heap->free_head = ~heap->slots[handle];
        heap->slots[handle] = kNoBlock;
        return static_cast<uint16_t>(handle);
    }
    if (heap->count >= heap->capacity && !GrowSlots(heap)) return 0;
    heap->slots[heap->count] = kNoBlock;
    return static_cast<uint16_t>(heap->count++);
}

void FreeNameHeapHandle(NameHeap* heap, uint16_t handle) {
    if (handle == 0) return;
    assert(IsLiveHandle(heap, handle));
    heap->slots[handle] = ~heap->free_head;
    heap->free_head = uint32_t(handle) * 4;
}

int SetNameHeapData(NameHeap* heap, uint16_t handle, const void* bytes, int32_t length) {
    assert(IsLiveHandle(heap, handle) && length >= 0);
    uint32_t slot = heap->slots[handle];
    if (HasBlock(slot) && CapacityOf(heap, slot - 8) >= uint32_t(length)) {
        if (bytes != nullptr) std::memmove(heap->area + slot + 4, bytes, size_t(length));
        Store32(heap->area + slot, uint32_t(length));
        return 0;
    }
    int64_t need = kHeaderBytes + ((int64_t(length) + 3) & ~int64_t(3));
    const auto* source = static_cast<const uint8_t*>(bytes);
    if (heap->top + need >= heap->end) {
        // The source may sit in a block that compaction or a new area is about to move:
        // remember it by owner and offset.
        uint16_t source_owner = 0;
        uint32_t source_offset = 0;
        if (source != nullptr && source >= heap->area && source < heap->area + heap->top) {
            source_owner = FindNameHeapOwner(heap, source, &source_offset);
        }
        CompactNameHeap(heap);
        int64_t used = heap->top;
        if (int64_t(heap->end) - used <= used + used / 4 + need) {
            int64_t size = used + used / 4 + need;
            if (size > kMaxAreaBytes || !ReplaceArea(heap, static_cast<uint32_t>(size))) {
                return -1;
            }
        }
        if (source_owner != 0) {
            source = heap->area + heap->slots[source_owner] + 4 + source_offset;
        }
    }
    uint32_t block = heap->top;
    Store32(heap->area + block, 0);
    Store32(heap->area + block + 4, uint32_t(need - kHeaderBytes));
    Store32(heap->area + block + 8, uint32_t(length));
    if (source != nullptr) std::memcpy(heap->area + block + kHeaderBytes, source, size_t(length));
    heap->slots[handle] = block + 8;
    heap->top = block + uint32_t(need);
    return 0;
}

uint16_t AllocNameHeapBlock(NameHeap* heap, const void* bytes, int32_t length) {
    uint16_t handle = AllocNameHeapHandle(heap);
    if (handle == 0) return 0;
    if (SetNameHeapData(heap, handle, bytes, length) != 0) {
        FreeNameHeapHandle(heap, handle);
        return 0;
    }
    return handle;
}

char* NameHeapData(NameHeap* heap, uint16_t handle) {
    lstr* text = NameHeapLstr(heap, handle);
    return text == nullptr ? nullptr : text->text();
}

lstr* NameHeapLstr(NameHeap* heap, uint16_t handle) {
    if (!IsLiveHandle(heap, handle) || !HasBlock(heap->slots[handle])) return nullptr;
    return reinterpret_cast<lstr*>(heap->area + heap->slots[handle]);
}

const lstr* NameHeapLstr(const NameHeap* heap, uint16_t handle) {
    return NameHeapLstr(const_cast<NameHeap*>(heap), handle);
}

uint32_t NameHeapUsedBytes(const NameHeap* heap) {
    return heap->top;
}

void CompactNameHeap(NameHeap* heap) {
    for (int32_t h = 1; h < heap->count; ++h) {
        uint32_t slot = heap->slots[h];
        if (HasBlock(slot)) Store32(heap->area + slot - 8, uint32_t(h));
    }
    uint32_t to = 0;
    for (uint32_t from = 0; from < heap->top;) {
        uint32_t owner = OwnerOf(heap, from);
        uint32_t capacity = CapacityOf(heap, from);
        if (owner != 0) {
            uint32_t length = LengthOf(heap, from);
            std::memmove(heap->area + to, heap->area + from, kHeaderBytes + length);
            Store32(heap->area + to, 0);
            Store32(heap->area + to + 4, RoundUp4(length));
            heap->slots[owner] = to + 8;
            to += kHeaderBytes + RoundUp4(length);
        }
        from += kHeaderBytes + capacity;
    }
    heap->top = to;
}

namespace {

// The engine's one name heap.
NameHeap g_name_heap;

}  // namespace

NameHeap* EngineNameHeap() {
    return &g_name_heap;
}

int InitNameHeap() {
    return CreateNameHeap(EngineNameHeap(), kEngineNameHeapAreaBytes, kEngineNameHeapSlots);
}

// ---- State-file records ---------------------------------------------------------------------

void WriteNameHeapControl(const NameHeap* heap, uint8_t out[kNameHeapControlBytes]) {
    Store32(out + 0, 0);
    Store32(out + 4, heap->free_head);
    Store32(out + 8, uint32_t(heap->count));
    Store32(out + 12, uint32_t(heap->capacity));
    Store32(out + 16, 0);
    Store32(out + 20, heap->top);
    Store32(out + 24, heap->end);
    Store32(out + 28, 0);
    Store32(out + 32, 0);
}

void WriteNameHeapArea(const NameHeap* heap, uint8_t* out) {
    for (uint32_t block = 0; block < heap->top;) {
        uint32_t capacity = CapacityOf(heap, block);
        Store32(out + block, OwnerOf(heap, block));
        Store32(out + block + 4, capacity);
        Store32(out + block + 8, LengthOf(heap, block));
        std::memcpy(out + block + kHeaderBytes, heap->area + block + kHeaderBytes, capacity);
        block += kHeaderBytes + capacity;
    }
}

void WriteNameHeapSlots(const NameHeap* heap, uint8_t* out) {
    for (int32_t h = 0; h < heap->count; ++h) Store32(out + 4 * h, heap->slots[h]);
}

namespace {

// Checks the area's block chain and the slots against it. `starts` has one byte per 4 bytes of
// area: 1 where a block header starts, 2 once a slot has claimed that block.
bool CheckHeapImage(uint8_t* starts, const uint8_t* area, uint32_t top, const uint32_t* slots,
                    int32_t count, uint32_t free_head) {
    for (uint32_t block = 0; block < top;) {
        if (top - block < kHeaderBytes) return false;
        uint32_t capacity = Load32(area + block + 4);
        uint32_t length = Load32(area + block + 8);
        if (capacity % 4 != 0 || length > capacity || capacity > top - block - kHeaderBytes) {
            return false;
        }
        starts[block / 4] = 1;
        block += kHeaderBytes + capacity;
    }
    if (slots[0] != kNoBlock) return false;
    uint32_t slot_bytes = uint32_t(count) * 4;
    for (int32_t h = 1; h < count; ++h) {
        uint32_t slot = slots[h];
        if (!HasBlock(slot)) {
            if (~slot % 4 != 0 || ~slot >= slot_bytes) return false;
            continue;
        }
        if (slot < 8 || slot % 4 != 0 || slot - 8 >= top || starts[(slot - 8) / 4] != 1) {
            return false;
        }
        starts[(slot - 8) / 4] = 2;
    }
    // The free list runs through block-less slots, never through slot 0, and ends.
    uint32_t link = free_head;
    for (int32_t steps = 0; link != 0; ++steps) {
        if (steps >= count || link % 4 != 0 || link >= slot_bytes) return false;
        uint32_t slot = slots[link / 4];
        if (HasBlock(slot)) return false;
        link = ~slot;
    }
    return true;
}

}  // namespace

int ReadNameHeapRecords(NameHeap* heap, const uint8_t* control, int64_t control_length,
                        const uint8_t* area, int64_t area_length, const uint8_t* slots,
                        int64_t slots_length) {
    if (control_length != kNameHeapControlBytes) return kErrIncorrectVersion;
    uint32_t free_head = Load32(control + 4);
    uint32_t count = Load32(control + 8);
    uint32_t top = Load32(control + 20);
    if (count < 1 || count > uint32_t(kNameHeapMaxSlots) || slots_length != int64_t(count) * 4 ||
        area_length != int64_t(top) || top > uint32_t(kMaxAreaBytes) || top % 4 != 0) {
        return kErrIncorrectVersion;
    }
    auto* new_slots = static_cast<uint32_t*>(PoolAlloc(int64_t(count) * 4));
    auto* new_area = static_cast<uint8_t*>(PoolAlloc(top == 0 ? 4 : top));
    auto* starts = static_cast<uint8_t*>(PoolAlloc(top / 4 + 1));
    if (new_slots == nullptr || new_area == nullptr || starts == nullptr) {
        PoolFree(new_slots);
        PoolFree(new_area);
        PoolFree(starts);
        return kErrInterpreterOutOfMemory;
    }
    for (uint32_t h = 0; h < count; ++h) new_slots[h] = Load32(slots + 4 * h);
    if (top != 0) std::memcpy(new_area, area, top);
    std::memset(starts, 0, top / 4 + 1);
    bool whole = CheckHeapImage(starts, new_area, top, new_slots, int32_t(count), free_head);
    PoolFree(starts);
    if (!whole) {
        PoolFree(new_slots);
        PoolFree(new_area);
        return kErrIncorrectVersion;
    }
    // Owner words are 0 outside compaction, whatever the file said.
    for (uint32_t block = 0; block < top; block += kHeaderBytes + Load32(new_area + block + 4)) {
        Store32(new_area + block, 0);
    }
    DestroyNameHeap(heap);
    *heap = NameHeap{new_slots, free_head, int32_t(count), int32_t(count), new_area, top, top};
    return 0;
}

}  // namespace engine
