// NodeMemory: where the block cache's nodes live. Nodes, all of one size, are carved from
// chunks of 2 MB mapped for the cache (platform/os/os_work_memory.h) on huge pages where the
// system grants them, so that filling the cache costs one page fault per chunk instead of one
// per 4 KB page, and a freed node is used again by the next one taken before any other memory
// is touched. A chunk whose nodes are all given back goes back to the system, but for one empty
// chunk kept so that a node given back and taken in turn does not map and unmap a chunk each
// time.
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
// spare chunk has no node in use and is on no list; used counts the chunk's nodes in use.
#pragma once

#include <cstddef>
#include <cstdint>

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

    // Gives the empty chunk kept for the next node back to the system.
    void ReleaseSpare();
    // Gives every chunk back; nodes still taken are lost.
    void ReleaseAll();

    // Chunks mapped, the spare included.
    int32_t chunk_count() const;

  private:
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
    static void Unlink(Chunk** head, Chunk* chunk, Chunk* Chunk::*next, Chunk* Chunk::*prev);
    static void Push(Chunk** head, Chunk* chunk, Chunk* Chunk::*next, Chunk* Chunk::*prev);
    uint8_t* Slot(Chunk* chunk, int32_t slot) const;

    size_t node_bytes_ = 0;
    size_t slot_bytes_ = 0;
    int32_t slots_per_chunk_ = 0;
    Chunk* all_ = nullptr;   // every chunk with a node in use or a carved slot
    Chunk* room_ = nullptr;  // chunks with a free or uncarved slot
    Chunk* spare_ = nullptr;
};
