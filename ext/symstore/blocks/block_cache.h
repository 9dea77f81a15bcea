// The block cache: one pool of block buffers (nodes) for the whole process, kept in a
// least-recently-used ring, and one DatabaseCache per open database mapping its block numbers
// to nodes.
//
// NodePool (the process-wide state; ProcessNodePool() is the one the databases share):
//   block size S   set by the first database initialised in the pool, never changed after
//   max nodes N    cache size / S of that same first initialisation
//   count          nodes in use (never above N)
//   head           the least recently used node; head->prev is the most recently used
// Every database in a pool must have block size S: a later database of another size is refused
// with -3944, since its blocks would be written back in nodes of the wrong size.
//
// CacheNode: the fields below and a buffer holding the S bytes of the block (block_buffer.h),
// which names the node in front of the bytes. Block bytes handed out by FetchCacheBlock are
// always such node bytes, so PinBlock and friends find their node from them. A node and the
// database's copies exchange buffers instead of copying bytes: an evicted block's buffer
// becomes a copy, and a block fetched from the copies takes the copy's buffer. So a node's
// bytes move only when its block leaves the pool (never while it is pinned or kept).
//
// Nodes are carved from slabs of up to kSlabNodes nodes (never more than N in all), each
// with a buffer from then on (whichever it last exchanged). Each node has a slot number:
// slot / kSlabNodes is its slab and slot % kSlabNodes its place there. The ring is kept in a
// dense array of links indexed by slot, apart from the nodes, so that moving a node to the
// most recently used end touches a few neighbouring words instead of the headers of three
// nodes. A node given back by FlushCache or CloseCache keeps its slot (and buffer) on a free
// list for the next node; when no node is in use any more every slab and buffer goes back to
// the heap.
//
// Invariants (CheckNodePoolInvariants, testing/block_cache_testing.h):
//   - the ring holds exactly `count` nodes and every node in it is in its owner's table at
//     index position / S;
//   - a pinned (pins > 0) or kept node is never evicted;
//   - a block lies in at most one of the pool, its database's copies and its peek ring, so its
//     latest bytes are wherever it lies;
//   - a dirty block (a dirty node, or a dirty copy) reaches its owner's BlockWriter before its
//     memory is reused or freed by a writing flush: a dirty node either becomes a dirty copy or
//     is written back before its node is reused, and a dirty copy is written before its slot is
//     reused (block_copies.h); a writing flush writes every dirty node and dirty copy.
//
// Transitions: a block becomes cached in FetchCacheBlock (read from the file, or taken from the
// database's copies of blocks (block_copies.h; dirty again when its copy was) or from its peek
// ring, or zero-filled and dirty when not loaded), leaves the pool in GetFreeNode (eviction: it
// becomes a copy, dirty when it was; when it cannot, a dirty one is written back first, and
// dirty blocks beside it in the file may be written in the same call and stay cached, clean),
// is written in FlushCache, and leaves the cache in FlushCache with drop or CloseCache (which
// drop the copies and the peek ring as well, after writing the dirty copies when writing).
//
// Outside the pool a database keeps two kinds of blocks, and a block lies in at most one of the
// pool, the copies and the peek ring:
//   - copies: a block evicted from the pool goes there, dirty or clean, so the blocks a
//     workload fetches again and again (index nodes, position sets) stay in memory when the
//     pool is smaller than they are, and an insert changing index nodes the pool cannot hold
//     writes each back once it ages out of the copies rather than at every eviction; and a
//     block peeked a second time within the last kPeekMissWindow peeks that missed goes there
//     too (clean: what the file holds);
//   - the peek ring: kPeekSlots clean blocks, reused in turn, for blocks peeked once (records
//     read in random order, which would otherwise push every evicted node out of the copies).
//
// Reading from the file: a block in none of those places is copied out of a read-only view of
// the file (os_file_map.h), which shows the page cache the database's own writes go to, so it
// holds the block's latest bytes as a read would; copying from memory costs far less than a
// read system call. The view spans every position a block may have (kBlockPositionLimit), but
// only the bytes the file is known to hold are read through it (readable_: the file's length
// at opening, raised by every whole block read past it; a database file only grows while it is
// open, since its lock keeps other writers out). A block past them, or one whose page cannot
// be brought in, is read with a system call. So is every block while the database holds a
// change not yet written (from the first block marked dirty to the next flush that writes or
// drops every one): the pages read through the view stay in the process's resident memory,
// which may then grow with the file read, and a database being filled keeps to its cache and
// copies; readers of a written database, as lookups and scans are, go through the view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/grow_array.h"
#include "ext/symstore/blocks/batch_block_reader.h"
#include "ext/symstore/blocks/block_buffer.h"
#include "ext/symstore/blocks/block_copies.h"
#include "ext/symstore/blocks/block_writer.h"
#include "ext/symstore/blocks/pending_positions.h"
#include "ext/symstore/blocks/record_image_cache.h"
#include "platform/os/os_file_map.h"

namespace symstore {
using namespace ::common;
using namespace ::platform;

class DatabaseCache;

struct CacheNode {
    DatabaseCache* owner;
    uint8_t* bytes;  // the block's buffer, never null once the node is carved
    int32_t slot;    // the node's place in its pool: ring links and slab
    int32_t position;
    uint32_t used;  // the pool's fetch count when the block was last fetched
    uint16_t pins;
    uint8_t dirty;
    uint8_t kept;
    uint8_t spared;     // times passed over by eviction since it was last fetched
    uint8_t refetched;  // fetched again since it was read or made

    uint8_t* Bytes() { return bytes; }
    const uint8_t* Bytes() const { return bytes; }
    // The block is to reach the file (see DatabaseCache::NoteChange).
    inline void MarkDirty();
    // The node uses `buffer` from now on (its bytes lead here).
    void UseBuffer(uint8_t* buffer) {
        bytes = buffer;
        block_buffer::SetOwner(buffer, this);
    }
    static CacheNode* OfBytes(uint8_t* bytes) {
        return static_cast<CacheNode*>(block_buffer::Owner(bytes));
    }
};

class NodePool {
public:
    NodePool() = default;
    ~NodePool();
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    int32_t BlockSize() const { return block_size_; }
    int32_t MaxNodes() const { return max_nodes_; }
    int32_t NodeCount() const { return count_; }

private:
    friend class DatabaseCache;
    // The test-support header (testing/block_cache_testing.h) checks the pool's invariants.
    friend bool CheckNodePoolInvariants(const NodePool& pool, std::string* why);

    // The ring's links of one slot: the slots of its neighbours.
    struct RingLinks {
        int32_t next;
        int32_t prev;
    };
    static constexpr int32_t kSlabNodes = 64;
    static constexpr uint8_t kIndexNodeSpares = 8;
    static constexpr uint8_t kRefetchedSpares = 2;
    static constexpr int32_t kNoSlot = -1;

    RingLinks& Links(int32_t slot) const {
        return static_cast<RingLinks*>(links_.base)[slot];
    }
    size_t NodeStride() const;
    // Nodes in slab number `slab`: kSlabNodes but for a last one cut short by N.
    int32_t SlabNodes(int32_t slab) const;
    CacheNode* NodeAt(int32_t slot) const;
    CacheNode* Head() const { return NodeAt(head_); }
    void LinkAtMostRecent(int32_t slot);
    void UnlinkSlot(int32_t slot);
    void MoveToMostRecent(const CacheNode* node) {
        // Most fetches are of the node fetched just before: nothing to move then.
        if (node->slot != Links(head_).prev) MoveBehindHead(node->slot);
    }
    void MoveBehindHead(int32_t slot);
    void FreeNode(CacheNode* node);
    // A slot never used since the pool was last emptied, from a new slab when the last one is
    // used up; kNoSlot when the slab cannot be allocated.
    int32_t CarveSlot();
    // Gives every slab, every node's buffer and the link array back (no node is in use).
    void ReleaseSlabs();
    // A node for a new block: a fresh one while below N, else the least recently used one that
    // is neither pinned nor kept (written back first when dirty). A node at the old end is
    // passed over (moved to the new end) up to Spares() times between two fetches of it.
    // Null with *error set.
    CacheNode* GetFreeNode(int* error);
    // How often eviction passes over `node` between two fetches of it. An index node:
    // kIndexNodeSpares, since a search reads a node of every level and a record only now and
    // then, so with a cache smaller than the indexes plain LRU would keep evicting nodes for
    // records read once. Any other block but a free one, fetched again since it was read or
    // made: kRefetchedSpares, since such blocks (the first blocks of a list of blocks with
    // room, a record block many keys refer to) are read again and again between long runs of
    // other blocks (the leaves of a large index), which would push them out every time; a
    // block fetched once goes first as before. Others: none.
    static uint8_t Spares(const CacheNode& node);

    // The block number of a block position (a multiple of S, >= 0), by a shift when S is a
    // power of two (as block sizes are, but for odd ones tests use).
    int32_t BlockNumber(int32_t position) const {
        return block_shift_ >= 0 ? position >> block_shift_ : position / block_size_;
    }
    // Whether `position` lies on a block boundary (S > 0).
    bool OnBlockBoundary(int32_t position) const {
        return block_shift_ >= 0 ? (position & (block_size_ - 1)) == 0
                                 : position % block_size_ == 0;
    }

    int32_t block_size_ = 0;
    int32_t block_shift_ = -1;  // log2(S) when S is a power of two, else -1
    int32_t max_nodes_ = 0;
    int32_t count_ = 0;
    int32_t head_ = kNoSlot;
    uint32_t fetches_ = 0;         // fetches so far (wrapping): stamps CacheNode::used
    int32_t free_slot_ = kNoSlot;  // slots of freed nodes, chained through their links' next
    int32_t carved_ = 0;           // slots handed out from the slabs so far
    GrowArray links_ = GrowArray::Make(sizeof(RingLinks), 1024);  // by slot
    GrowArray slabs_ = GrowArray::Make(sizeof(uint8_t*), 64);     // slab starts, by slab number
};

// The pool every database of this process shares.
NodePool& ProcessNodePool();

class DatabaseCache {
public:
    explicit DatabaseCache(NodePool& pool = ProcessNodePool()) : pool_(&pool) {}
    ~DatabaseCache();
    DatabaseCache(const DatabaseCache&) = delete;
    DatabaseCache& operator=(const DatabaseCache&) = delete;

    // Binds the cache to its database and file. The first initialisation in the pool fixes S
    // and N = cache_size / S. 0, or -3944 when the pool's S differs from block_size (nothing is
    // bound then). When the node table cannot be allocated the cache starts with none (capacity
    // 0) and grows one on the first fetch.
    int InitCache(BlockWriter* writer, int file_handle, int32_t block_size, int32_t cache_size);

    // The bytes of the block at `position` (a multiple of S), now the most recently used; read
    // from the file when `load` is set and the block is not cached, else zero-filled and dirty.
    // Null when the block cannot be read or no node is free (every node pinned or kept, or a
    // write-back failed: then *error, when given, holds the code).
    uint8_t* FetchCacheBlock(int32_t position, bool load, int* error = nullptr) {
        CacheNode* node = FetchCacheNode(position, load, error);
        return node ? node->Bytes() : nullptr;
    }
    // The same, giving the node holding the block (its bytes are node->Bytes()).
    CacheNode* FetchCacheNode(int32_t position, bool load, int* error = nullptr);

    // The bytes of the block at `position` for reading only, valid until the next fetch or
    // peek of this cache: the pool's node when the block is cached (then as FetchCacheBlock
    // with `load`), else a copy kept beside the pool (block_copies.h), read from the file into
    // it when there is none. The pool's ring is left alone then. Null as FetchCacheBlock.
    const uint8_t* PeekCacheBlock(int32_t position, int* error = nullptr);

    // How many blocks the peek ring holds (see the file's head).
    static constexpr int32_t kPeekSlots = 32;
    // A block peeked again within this many peeks that missed goes into the copies.
    static constexpr uint32_t kPeekMissWindow = 512;

    // At most this many blocks are read ahead at once (half the peek ring, so that the blocks
    // read ahead before stay while these are used).
    static constexpr int32_t kReadAheadBlocks = kPeekSlots / 2;

    // Reads ahead, into the peek ring, the blocks holding the stored items at `positions` (seek
    // positions) that are nowhere in memory and not held by the file's view (those are copied
    // from the view when peeked): at most kReadAheadBlocks of them, in one system call where
    // the system allows (batch_block_reader.h), so that the peeks of a walk over those items
    // find them. Nothing when fewer than two blocks would be read (a peek reads one as
    // cheaply); a block that cannot be read is left out, and its peek reads it as ever.
    // Counts as a peek: images peeked before may be gone after it. Answers how many of the
    // positions, from the first on, have their blocks seen to: n unless a block had to wait
    // for a later call (kReadAheadBlocks were read), so a caller knows where to go on from.
    int32_t ReadAhead(const int32_t* positions, int32_t n);

    // Writes back dirty blocks (when `write`) and releases them (when `drop`), in block order.
    // After the first write error nothing more is written but dropping goes on. First error or 0.
    int FlushCache(bool write, bool drop);
    // FlushCache(write, drop) and then frees the node table.
    int CloseCache(bool write);

    // The cache reads from the file open on `new_handle` from now on (the database opened
    // again), when it read from `old_handle` so far.
    void SetCacheFileHandle(int old_handle, int new_handle);
    // Lets go of the file's view. A view holds the open file, and with it the file's lock,
    // until it goes: so it goes before the database's handle closes (CloseCache lets go of it
    // as well). Blocks are read with system calls until SetCacheFileHandle views a file again.
    void CloseFileView() {
        OsUnmapFileView(&view_);
        readable_ = 0;
    }

    int32_t BlockSize() const { return pool_->block_size_; }
    NodePool& Pool() const { return *pool_; }
    // Copies of this database's records for key comparisons (record_image_cache.h); dropped
    // when the cache closes.
    RecordImageCache& RecordImages() { return record_images_; }
    // The memory this database's indexes share for positions not yet written into their
    // position chains (pending_positions.h).
    PendingAllowance& PendingPositionAllowance() { return pending_allowance_; }
    // A block of this database was marked dirty: it holds a change not yet written.
    void NoteChange() { changed_ = true; }
private:
    friend class NodePool;
    friend bool CheckNodePoolInvariants(const NodePool& pool, std::string* why);
    // The test-support header (testing/block_cache_testing.h) reads the node table and the
    // copies and limits these.
    friend int32_t TableCapacity(const DatabaseCache& cache);
    friend const CacheNode* CachedNode(const DatabaseCache& cache, int32_t position);
    friend const BlockCopies& EvictedCopies(const DatabaseCache& cache);
    friend void LimitBlockCopies(DatabaseCache& cache, int64_t bytes);

    bool GrowTable(int32_t index);
    // Writes the dirty node `victim` back together with the dirty nodes next to it in the file
    // (up to kRunBlocks in all) that are neither pinned nor kept nor fetched within the last
    // N / 2 fetches: those would be written at their own eviction soon, and one call writes the
    // run. Blocks in use are left out because they may change again, and a caller may mark a
    // block dirty before it changes it. 0 with every block of the run clean, or the write's
    // error with every one still dirty.
    int WriteBackRun(CacheNode* victim);
    // Views the file open on `file_handle_`, known to hold `length` bytes (none when it cannot
    // be mapped: every block is read with a system call then).
    void ViewFile(int64_t length);
    // Copies the block at `position` from the file into `into`: through the view when the file
    // is known to hold it, else by a read. False when the file does not hold the whole block.
    bool ReadBlock(uint8_t* into, int32_t position);
    // Whether the block at `position` is read through the view (see ReadBlock and the file's
    // head).
    bool ViewServes(int32_t position) const {
        return !changed_ && int64_t{position} + pool_->block_size_ <= readable_;
    }
    // Keeps the bytes of `node`, about to be evicted, among the copies (a dirty copy when the
    // node is dirty), handing its buffer over: the node gets a buffer the copies no longer
    // need. False, with the node as it was, when they are not kept (the header block, a free
    // block, no memory, or an older dirty copy that had to make room could not be written).
    bool KeepEvictedCopy(CacheNode& node);
    // The peek ring's slot holding the block at `position` (> 0), or -1.
    int32_t FindPeekSlot(int32_t position) const;
    // Drops the peek ring's block at `position`, if any; true when there was one, its bytes
    // copied to `into` when that is given.
    bool TakePeekSlot(int32_t position, uint8_t* into);
    // The bytes of the peek ring's next slot, now given to `position`; null when the ring cannot
    // be allocated.
    uint8_t* NextPeekSlot(int32_t position);
    // Notes a peek of `position` that found no block in memory: true when the same block missed
    // within the last kPeekMissWindow such peeks.
    bool NotePeekMiss(int32_t position);
    void ClearPeekRing();

    static constexpr int32_t kRunBlocks = 16;

    NodePool* pool_;
    BlockWriter* writer_ = nullptr;
    int file_handle_ = -1;
    OsFileView view_;       // of the file, kBlockPositionLimit bytes (none: base null)
    int64_t readable_ = 0;  // bytes at the file's start known to be there, 0 without a view
    bool changed_ = false;  // a block was marked dirty since the last flush that left none
    std::unique_ptr<CacheNode*[]> table_;
    int32_t capacity_ = 0;
    RecordImageCache record_images_;
    BlockCopies block_copies_;
    PendingAllowance pending_allowance_;
    std::unique_ptr<uint8_t[]> peek_ring_;   // kPeekSlots blocks, allocated on first use
    int32_t peek_positions_[kPeekSlots] = {};  // by slot: the block's position, 0 for none
    int32_t peek_hand_ = 0;                  // the slot used next
    std::vector<uint32_t> peek_missed_;      // by block number: peek_misses_ at its last miss
    uint32_t peek_misses_ = 0;               // peeks that missed so far (0: none yet)
    BatchBlockReader batch_reader_;
};

void CacheNode::MarkDirty() {
    dirty = 1;
    if (owner) owner->NoteChange();
}

// Block bytes from FetchCacheBlock; null is ignored by all of these.
void MarkBlockDirty(uint8_t* block);
void KeepBlock(uint8_t* block);
void ReleaseKeep(uint8_t* block);

}  // namespace symstore
