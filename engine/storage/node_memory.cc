/*
 * Hands out equal-sized nodes from 2 MB chunks and finds a node's chunk again from its address
 * alone. Take draws on the head of the room list, or on NewChunk when that list is empty, which
 * tries the spare, then the newest kept chunk, then a new mapping. Give goes the other way: a
 * chunk whose last node returns becomes the spare, and the spare it displaces is kept or unmapped
 * by Retire. SetNodeBytes has to succeed before the first Take, and nothing here locks, so callers
 * must not use one object from several threads at once.
 */
#include "engine/storage/node_memory.h"

#include <cassert>

#include "platform/os/os_work_memory.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NODE_MEMORY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NODE_MEMORY_ASAN 1
#endif
#ifdef NODE_MEMORY_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {

constexpr size_t kChunkBytes = size_t(2) << 20;
// The Chunk header must fit in these bytes; being a multiple of kSlotAlign, they also put slot 0
// on an aligned address.
constexpr size_t kHeaderBytes = 64;
constexpr size_t kSlotAlign = 64;
// Under the address sanitizer every node is followed by a poisoned gap, and slots not in use
// are poisoned whole, so that reading or writing past a node, or a node given back, is caught
// as it was when each node was an allocation of its own.
#ifdef NODE_MEMORY_ASAN
constexpr size_t kNodeGap = 64;
void Poison(void* p, size_t n) {
    ASAN_POISON_MEMORY_REGION(p, n);
}
void Unpoison(void* p, size_t n) {
    ASAN_UNPOISON_MEMORY_REGION(p, n);
}
#else
constexpr size_t kNodeGap = 0;
void Poison(void*, size_t) {}
void Unpoison(void*, size_t) {}
#endif

}  // namespace

bool NodeMemory::SetNodeBytes(size_t node_bytes) {
    assert(all_ == nullptr);
    ReleaseAll();
    // Rounds up to a multiple of 64: without a gap, a node of 100 bytes gets a slot of 128, and a
    // chunk holds 16383 of them.
    const size_t slot = (node_bytes + kNodeGap + kSlotAlign - 1) / kSlotAlign * kSlotAlign;
    if (node_bytes == 0 || slot > kChunkBytes - kHeaderBytes) return false;
    node_bytes_ = node_bytes;
    slot_bytes_ = slot;
    slots_per_chunk_ = int32_t((kChunkBytes - kHeaderBytes) / slot);
    return true;
}

uint8_t* NodeMemory::Slot(Chunk* chunk, int32_t slot) const {
    return reinterpret_cast<uint8_t*>(chunk) + kHeaderBytes + size_t(slot) * slot_bytes_;
}

// The member pointers choose which of the two lists is edited. The chunk must be on that list,
// since a null prev is taken to mean that it is the head.
void NodeMemory::Unlink(Chunk** head, Chunk* chunk, Chunk* Chunk::*next, Chunk* Chunk::*prev) {
    if (chunk->*prev != nullptr) {
        (chunk->*prev)->*next = chunk->*next;
    } else {
        *head = chunk->*next;
    }
    if (chunk->*next != nullptr) (chunk->*next)->*prev = chunk->*prev;
    chunk->*next = nullptr;
    chunk->*prev = nullptr;
}

void NodeMemory::Push(Chunk** head, Chunk* chunk, Chunk* Chunk::*next, Chunk* Chunk::*prev) {
    chunk->*prev = nullptr;
    chunk->*next = *head;
    if (*head != nullptr) (*head)->*prev = chunk;
    *head = chunk;
}

NodeMemory::Chunk* NodeMemory::NewChunk() {
    // The spare needs no poisoning here, as Give poisoned its slots when it was set aside.
    Chunk* chunk = spare_;
    spare_ = nullptr;
    if (chunk == nullptr && !kept_.empty()) {
        // Its bytes are whatever the system left: the header is written below, and the slots
        // are poisoned as a new chunk's.
        chunk = kept_.back();
        kept_.pop_back();
        Poison(Slot(chunk, 0), kChunkBytes - kHeaderBytes);
    }
    if (chunk == nullptr) {
        void* memory = OsMapWorkMemory(kChunkBytes);
        if (memory == nullptr) return nullptr;
        // Give masks a node's address to reach the header, which works only if chunks start on a
        // multiple of their size.
        assert(reinterpret_cast<uintptr_t>(memory) % kChunkBytes == 0);
        chunk = static_cast<Chunk*>(memory);
        Poison(Slot(chunk, 0), kChunkBytes - kHeaderBytes);
    }
    *chunk = Chunk{nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
    Push(&all_, chunk, &Chunk::all_next, &Chunk::all_prev);
    Push(&room_, chunk, &Chunk::room_next, &Chunk::room_prev);
    ++chunks_in_use_;
    return chunk;
}

int64_t NodeMemory::MappedChunks() const {
    return chunks_in_use_ + int64_t(kept_.size()) + (spare_ != nullptr ? 1 : 0);
}

void NodeMemory::Unmap(Chunk* chunk) {
    // Poison marks belong to addresses, so they are cleared before the range can be mapped for
    // something else.
    Unpoison(chunk, kChunkBytes);
    OsUnmapWorkMemory(chunk, kChunkBytes);
}

void NodeMemory::Retire(Chunk* chunk) {
    // The chunk is in none of the counts by now, so the strict comparison leaves at most
    // keep_limit_ mapped after a keep: with a limit of 3 and 2 mapped, it becomes the third.
    if (MappedChunks() < keep_limit_) {
        kept_.push_back(chunk);
        OsForgetWorkMemory(chunk, kChunkBytes);
        return;
    }
    Unmap(chunk);
}

void NodeMemory::SetKeepLimit(int64_t nodes) {
    // Rounds up to whole chunks using the current slot count, so the limit is to be set after
    // SetNodeBytes; before that it comes out as 0.
    keep_limit_ = slots_per_chunk_ > 0 ? (nodes + slots_per_chunk_ - 1) / slots_per_chunk_ : 0;
    while (!kept_.empty() && MappedChunks() > keep_limit_) {
        Unmap(kept_.back());
        kept_.pop_back();
    }
}

void* NodeMemory::Take() {
    assert(slots_per_chunk_ > 0);
    Chunk* chunk = room_ != nullptr ? room_ : NewChunk();
    if (chunk == nullptr) return nullptr;
    uint8_t* node;
    if (chunk->free_slot != nullptr) {
        node = static_cast<uint8_t*>(chunk->free_slot);
        Unpoison(node, node_bytes_);
        // The slot's first word links to the next free slot and must be read before the caller
        // overwrites it.
        chunk->free_slot = *reinterpret_cast<void**>(node);
    } else {
        node = Slot(chunk, chunk->carved++);
        Unpoison(node, node_bytes_);
    }
    ++chunk->used;
    if (chunk->free_slot == nullptr && chunk->carved == slots_per_chunk_) {
        Unlink(&room_, chunk, &Chunk::room_next, &Chunk::room_prev);
    }
    return node;
}

void NodeMemory::Give(void* node) {
    if (node == nullptr) return;
    // With chunks of 0x200000 bytes, a node at 0x6000C0 belongs to the chunk at 0x600000.
    Chunk* chunk = reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(node) & ~(kChunkBytes - 1));
    // Has to be read before the slot joins the free list, after which the chunk would seem to have
    // had room all along.
    const bool had_room = chunk->free_slot != nullptr || chunk->carved < slots_per_chunk_;
    *static_cast<void**>(node) = chunk->free_slot;
    chunk->free_slot = node;
    Poison(static_cast<uint8_t*>(node) + sizeof(void*), node_bytes_ - sizeof(void*));
    // A full chunk goes back on the room list even if this was its last node, so the Unlink below
    // finds it there.
    if (!had_room) Push(&room_, chunk, &Chunk::room_next, &Chunk::room_prev);
    if (--chunk->used > 0) return;
    Unlink(&room_, chunk, &Chunk::room_next, &Chunk::room_prev);
    Unlink(&all_, chunk, &Chunk::all_next, &Chunk::all_prev);
    --chunks_in_use_;
    // Kept as the spare, carved afresh when used again; any older spare is retired.
    Poison(Slot(chunk, 0), kChunkBytes - kHeaderBytes);
    Chunk* older = spare_;
    spare_ = chunk;
    if (older != nullptr) Retire(older);
}

void NodeMemory::ReleaseSpare() {
    for (Chunk* chunk : kept_) Unmap(chunk);
    kept_.clear();
    if (spare_ == nullptr) return;
    Unmap(spare_);
    spare_ = nullptr;
}

void NodeMemory::ReleaseAll() {
    while (all_ != nullptr) {
        Chunk* chunk = all_;
        // The links lie inside the chunk, so it is unlinked before its memory goes.
        Unlink(&all_, chunk, &Chunk::all_next, &Chunk::all_prev);
        Unmap(chunk);
    }
    room_ = nullptr;
    chunks_in_use_ = 0;
    ReleaseSpare();
}

int32_t ChunkCount(const NodeMemory& memory) {
    int32_t n = (memory.spare_ != nullptr ? 1 : 0) + int32_t(memory.kept_.size());
    // Walks the list instead of reading chunks_in_use_, so the result does not depend on that
    // counter.
    for (const NodeMemory::Chunk* c = memory.all_; c != nullptr; c = c->all_next) ++n;
    return n;
}

}  // namespace engine
