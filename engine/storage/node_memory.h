// NodeMemory: where the block cache's nodes live. Nodes, all of one size, are carved from
// chunks of 2 MB mapped for the cache (platform/os/os_work_memory.h) on huge pages where the
// system grants them, so that filling the cache costs one page fault per chunk instead of one
// per 4 KB page, and a freed node is used again by the next one taken before any other memory
// is touched. A chunk whose nodes are all given back goes back to the system, but for one empty
// chunk kept so that a node given back and taken in turn does not map and unmap a chunk each
// time. Up to a limit the owner sets (the cache: as many chunks as its node limit fills), an
// empty chunk is given back lazily instead: it stays mapped and the system may take its pages
// whenever it needs memory; until it does, the chunk is used again before a new one is mapped,
// without page faults and the zeroing of 2 MB each (a buffer freed and another as large made
// soon after, as a copy of many lines into a new buffer does, reuses the memory warm).
//
// A chunk starts on a multiple of its size, so a node finds its chunk by rounding its address
// down. Layout of a chunk:
//   offset 0             Chunk header (links, free slots, counts)
//   kHeaderBytes         slot 0, slot 1, ... of slot_bytes each: the node size rounded up to
//                        64, and under the address sanitizer a poisoned gap after each node
// Slots are carved in order as nodes are needed; a given-back slot heads its chunk's free list
// and is taken before any slot is carved.
//
// Invariants: a chunk is on the room list exactly when it has a free or an uncarved slot; the
// spare chunk has no node in use and is on no list; used counts the chunk's nodes in use; a
// lazily given-back chunk is listed only in kept_ (its own bytes may be gone), and the chunks
// in use, the spare and the kept ones together never pass the keep limit by a kept one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/storage/engine_namespace.h"

namespace engine {

class NodeMemory {
  public:
    NodeMemory() = default;
    NodeMemory(const NodeMemory&) = delete;
    NodeMemory& operator=(const NodeMemory&) = delete;
    ~NodeMemory() { ReleaseAll(); }

    // Nodes of `node_bytes` from now on (every node taken before must have been given back):
    // false when a node that size does not fit a chunk.
    bool SetNodeBytes(size_t node_bytes);

    // A node's memory, 64-byte aligned; null when the system refuses a new chunk.
    void* Take();
    // Gives back a node from Take.
    void Give(void* node);

    // Gives the empty chunks kept for the next nodes back to the system: the spare and the
    // lazily given-back ones.
    void ReleaseSpare();
    // Gives every chunk back; nodes still taken are lost.
    void ReleaseAll();

    // Empty chunks are given back lazily while the chunks mapped would hold at most `nodes`
    // nodes (0, the default: never); kept chunks beyond a lower limit go back at once.
    void SetKeepLimit(int64_t nodes);

  private:
    // The test-support header (testing/node_memory_testing.h) counts the chunks.
    friend int32_t ChunkCount(const NodeMemory& memory);

    struct Chunk {
        Chunk* all_next;
        Chunk* all_prev;
        Chunk* room_next;
        Chunk* room_prev;
        void* free_slot;  // given-back slots, linked through their first word
        int32_t used;     // nodes in use
        int32_t carved;   // slots handed out at least once
    };

    Chunk* NewChunk();
    // An empty chunk that is neither in use nor the spare: kept lazily while the limit allows,
    // else unmapped.
    void Retire(Chunk* chunk);
    // Chunks mapped: in use, the spare and the lazily given-back ones.
    int64_t MappedChunks() const;
    // Gives a chunk back to the system.
    void Unmap(Chunk* chunk);
    static void Unlink(Chunk** head, Chunk* chunk, Chunk* Chunk::*next, Chunk* Chunk::*prev);
    static void Push(Chunk** head, Chunk* chunk, Chunk* Chunk::*next, Chunk* Chunk::*prev);
    uint8_t* Slot(Chunk* chunk, int32_t slot) const;

    size_t node_bytes_ = 0;
    size_t slot_bytes_ = 0;
    int32_t slots_per_chunk_ = 0;
    Chunk* all_ = nullptr;   // every chunk with a node in use or a carved slot
    Chunk* room_ = nullptr;  // chunks with a free or uncarved slot
    Chunk* spare_ = nullptr;
    std::vector<Chunk*> kept_;  // given back lazily, newest last
    int32_t chunks_in_use_ = 0;  // chunks on the all list
    int64_t keep_limit_ = 0;     // in chunks
};

}  // namespace engine
