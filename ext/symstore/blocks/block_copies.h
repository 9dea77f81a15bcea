// Copies of blocks kept beside the process's node pool: a second, larger tier. The pool's size
// is fixed by the first database of the process (2 MB while one is created), far below a large
// tag file, so a lookup that reads the records of one name, spread over the file, would read
// nearly every block from the file again and evict the index nodes every search needs; and an
// insert whose indexes outgrow the pool would write a changed node back every time the pool
// lets it go, only to change it again soon after. A record that is only read
// (StoredRecordImage) is read in place: from its block in the pool when it is there, else from
// a copy here, else its block is read from the file (into the cache's peek ring, or into a slot
// here when it was read lately as well: block_cache.h). Neither path touches the pool's ring.
//
// Exclusive: a block is either in the pool or here, never both. FetchCacheBlock takes a copy
// out when it brings its block into the pool (HandOver, which says whether the copy was
// dirty), and a block made without reading drops any copy of its position (Forget). A block
// gets here only by being read from the file while not in the pool, or as the pool lets it go.
// So every copy holds the block's latest bytes: a clean copy what the file holds at its
// position, a dirty copy (a block the pool let go changed) bytes the file has yet to get.
//
// A dirty copy reaches the file (through the BlockWriter given to SetWriter) before its slot is
// reused: when the oldest copy must make room and is dirty, it is written together with the
// dirty copies beside it in the file (up to kRunBlocks in one call), and all of them stay as
// clean copies; when that write fails, no slot is handed out and every copy stays as it was. A
// flush of the cache writes the dirty copies too (DirtyCopy, MarkClean). Clear and Release drop
// dirty copies unwritten, as dropping the pool's dirty nodes does. The header block (position
// 0), which the database also writes directly, is never copied.
//
// Slots are reused in turn (first in, first out) once every slot has been used; a slot given
// back by HandOver or Forget is used next. So the bytes of a copy stay valid until the
// next Slot or Keep call, as long as no HandOver or Forget intervenes. Each slot holds a
// buffer (block_buffer.h) from its first use on, so memory grows with use up to kBytes (or the
// limit SetLimitBytes gave); the per-block index grows with the file (4 bytes a block). The
// block cache hands buffers over instead of copying bytes: Keep takes an evicted node's buffer
// as the copy and gives the node the slot's old one, and HandOver gives a copy's buffer to the
// node its block goes to and keeps the node's old one in the freed slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ext/symstore/blocks/block_writer.h"

namespace symstore {

class BlockCopies {
public:
    static constexpr int64_t kBytes = 12 * 1024 * 1024;
    // At most this many dirty copies are written in one call.
    static constexpr int32_t kRunBlocks = 32;

    // Where dirty copies are written (null: no copy may be dirty, Slot refuses dirty ones).
    void SetWriter(BlockWriter* writer) { writer_ = writer; }
    // The memory the store may take from now on (kBytes unless set); drops every copy (dirty
    // ones unwritten: call it before any is made).
    void SetLimitBytes(int64_t bytes);

    // The kept copy of the block at `position` (a multiple of block_size), or null.
    const uint8_t* Find(int32_t position, int32_t block_size) const;
    // A slot for the block at `position`, to be filled with its bytes (or dropped with Forget
    // when that fails): a free one, else the oldest copy's (written first when dirty). The copy
    // counts as dirty when `dirty` is set. Null for the header block (position 0), when memory
    // cannot be allocated, or when the oldest copy could not be written (then *error, when
    // given, holds the code).
    uint8_t* Slot(int32_t position, int32_t block_size, bool dirty = false, int* error = nullptr);
    // Keeps the block bytes in the buffer *buffer (block_buffer.h, of block_size bytes) as the
    // copy of `position`, as Slot and filling it would: the copies take that buffer, and
    // *buffer becomes one they no longer need (its bytes undefined). False, with *buffer as it
    // was, where Slot would give null.
    bool Keep(int32_t position, int32_t block_size, bool dirty, uint8_t** buffer,
              int* error = nullptr);
    // Lets the copy of `position` go to the caller by exchanging buffers: *buffer
    // (block_buffer.h, of block_size bytes) becomes the copy's buffer, and the copies keep the
    // one given (its bytes no longer count). False when no copy is kept. *dirty, when given,
    // says whether the copy was dirty (its bytes not yet written).
    bool HandOver(int32_t position, int32_t block_size, uint8_t** buffer,
                  bool* dirty = nullptr);
    // Drops the copy of `position`, if any (dirty or not).
    void Forget(int32_t position, int32_t block_size);
    // Drops every copy, dirty ones unwritten (the store stays allocated).
    void Clear();
    // Drops every copy and frees the memory (a closed database).
    void Release();
    ~BlockCopies() { Release(); }
    BlockCopies() = default;
    BlockCopies(const BlockCopies&) = delete;
    BlockCopies& operator=(const BlockCopies&) = delete;

    // For a flush, by block number (position / block size): the bytes of a dirty copy or null,
    // and the end of the block numbers that may hold one.
    const uint8_t* DirtyCopy(int32_t block) const;
    int32_t BlockSpan() const { return static_cast<int32_t>(slot_of_block_.size()); }
    // Notes that the dirty copy of block number `block` has reached the file.
    void MarkClean(int32_t block);

    int32_t DirtyCount() const { return dirty_count_; }

private:
    // The test-support header (testing/block_copies_testing.h) counts the copies.
    friend int32_t CopyCount(const BlockCopies& copies);
    // ... and checks their invariants (also for the node pool's check).
    friend bool CheckBlockCopiesInvariants(const BlockCopies& copies, std::string* why);

    static constexpr int32_t kNone = -1;
    bool Allocate(int32_t block_size);
    // The slot the next copy goes to: a free one, else the oldest (its copy dropped, written
    // first when dirty); kNone with *error set when that write failed.
    int32_t NextSlot(int* error);
    // The slot holding the copy of `position` from now on (its old copy's, else NextSlot's),
    // with a buffer, dirty as asked; kNone when none can be had (nothing changed then).
    int32_t Claim(int32_t position, bool dirty, int* error);
    // The slot holding a copy of `position`, or kNone.
    int32_t SlotOf(int32_t position, int32_t block_size) const;
    // Writes the dirty copy in `slot` with the dirty copies beside it in the file, all of them
    // clean after; 0 or the write's error (all of them still dirty).
    int WriteDirtyRun(int32_t slot);
    bool IsDirtyBlock(int64_t block) const;
    uint8_t* SlotBytes(int32_t slot) const { return buffer_of_slot_[static_cast<size_t>(slot)]; }
    void SetDirty(int32_t slot, bool dirty);
    void FreeSlot(int32_t slot);

    std::vector<uint8_t*> buffer_of_slot_;  // by slot: its buffer, null until first used
    int64_t limit_bytes_ = kBytes;
    BlockWriter* writer_ = nullptr;
    int32_t block_size_ = 0;
    int32_t slots_ = 0;
    int32_t count_ = 0;
    int32_t dirty_count_ = 0;
    int32_t hand_ = 0;                    // the next slot taken in turn
    std::vector<int32_t> slot_of_block_;  // by block number: its slot, or kNone
    std::vector<int32_t> block_of_slot_;  // by slot: its block number, or kNone
    std::vector<uint8_t> dirty_of_slot_;  // by slot: 1 for a dirty copy
    std::vector<int32_t> free_slots_;     // slots given back by HandOver or Forget
};

}  // namespace symstore
