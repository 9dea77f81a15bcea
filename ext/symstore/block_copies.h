// Copies of clean blocks read for reading only: a second, larger tier beside the process's
// node pool. The pool's size is fixed by the first database of the process (2 MB while one is
// created), far below a large tag file, so a lookup that reads the records of one name, spread
// over the file, would read nearly every block from the file again and evict the index nodes
// every search needs. A record that is only read (StoredRecordImage) is read in place: from
// its block in the pool when it is there, else from a copy here, else its block is read from
// the file (into the cache's peek ring, or into a slot here when it was read lately as well:
// block_cache.h). Neither path touches the pool's ring.
//
// Exclusive: a block is either in the pool or here, never both. FetchCacheBlock takes a copy
// out when it brings its block into the pool (Take), and a block made without reading drops
// any copy of its position (Forget). A block gets here only by being read from the file while
// not in the pool, or as the pool lets it go clean (written back first when it was changed):
// every change of a block goes through the pool and reaches the file when the pool lets it go,
// so a copy holds what the file holds at its position. Which blocks the cache keeps here is
// its own choice (block_cache.h). The header block (position 0), which the database also
// writes directly, is never copied.
//
// Slots are reused in turn (first in, first out) once every slot has been used; a slot given
// back by Take or Forget is used next. So the bytes of a copy stay valid until the next
// Slot call, as long as no Take or Forget intervenes. The store's pages are touched only as
// copies fill them, so memory grows with use up to kBytes; the per-block index grows with the
// file (4 bytes a block).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace symstore {

class BlockCopies {
public:
    static constexpr int64_t kBytes = 12 * 1024 * 1024;

    // The kept copy of the block at `position` (a multiple of block_size), or null.
    const uint8_t* Find(int32_t position, int32_t block_size) const;
    // A slot for the block at `position`, to be filled with its bytes from the file (or
    // dropped with Forget when that fails): a free one, else the oldest copy's. Null for the
    // header block (position 0), or when memory cannot be allocated.
    uint8_t* Slot(int32_t position, int32_t block_size);
    // Copies the kept block at `position` into `into` and lets its copy go: false when none is
    // kept.
    bool Take(int32_t position, uint8_t* into, int32_t block_size);
    // Drops the copy of `position`, if any.
    void Forget(int32_t position, int32_t block_size);
    // Drops every copy (the store stays allocated).
    void Clear();
    // Drops every copy and frees the memory (a closed database).
    void Release();

    int32_t CopyCount() const { return count_; }

private:
    static constexpr int32_t kNone = -1;
    bool Allocate(int32_t block_size);
    // The slot the next copy goes to: a free one, else the oldest (its copy dropped).
    int32_t NextSlot();
    void FreeSlot(int32_t slot);

    std::unique_ptr<uint8_t[]> store_;  // slots_ blocks of block_size_ bytes
    int32_t block_size_ = 0;
    int32_t slots_ = 0;
    int32_t count_ = 0;
    int32_t hand_ = 0;                    // the next slot taken in turn
    std::vector<int32_t> slot_of_block_;  // by block number: its slot, or kNone
    std::vector<int32_t> block_of_slot_;  // by slot: its block number, or kNone
    std::vector<int32_t> free_slots_;     // slots given back by Take or Forget
};

}  // namespace symstore
