// BlockCache: the global block table, the bounded cache of resident blocks and the spill file.
//
// Every buffer's text lives in fixed-size blocks (block_sizes.h), listed in one table of
// BlockEntry records (block_entry.h). A block is in one of four states:
//
//   state      entry                              where the text is
//   resident   kBlockResident, node set           a BlockNode in the LRU ring
//   spilled    copy >= 0                          a slot of the spill file
//   unread     copy <= -3                         a chunk of the buffer's source file
//   empty      copy == -2                         nowhere (free entries only)
//
// Transitions, and the function that performs each:
//   unread   -> resident   FetchBlock (the chunk is read from the source, lazy_load.h)
//   spilled  -> resident   FetchBlock (LoadSpilledBlock)
//   new      -> resident   NewEmptyBlock / AttachNode
//   resident -> unread     EvictBlock of a clean node whose stored copy is its source chunk
//   resident -> spilled    EvictBlock of a node that is dirty or has no stored copy (written to
//                          its old slot, a freed slot, or the end of the spill file)
//   resident, written      EvictBlock writing a victim to a new slot at the spill file's end
//                          also writes the next victims that need new slots, in one call
//                          (WriteSpillRun): each stays resident, clean, with its slot
//   any      -> free       FreeBlockEntry / FreeBlockChain
//
// The cache holds at most max_nodes nodes (never fewer than 3, the minimum that is always kept).
// The limit is always real: the cache-size setting when one is given, else the text-memory
// setting, else 256 MiB. The limit covers the block table too: the entries up to the highest
// index take their bytes from it, in whole nodes (NodeBudget), so that the memory the text
// costs stays within the limit however large the buffers grow, as the table's entries do with
// every block (40 bytes each, half a percent of a 1 GiB file's 8 KB blocks). When the budget is
// reached, getting a node evicts a block; when the table has grown past what the nodes left it,
// getting a node also gives nodes back until both fit. Eviction
// writes only what would otherwise be lost: a clean chunk read from the source becomes unread
// again, a clean block read from its slot keeps the slot.
//
// Which block is evicted: resident blocks are in one of two circles. A block loaded while
// walking through the text (its load follows the use of the block just before or after it in
// its chain) joins the walk list, newest first; every other block is in the LRU ring, and so
// is a walk block that is used again after other blocks were used. While a walk goes on (the
// block used last is its newest) the victim is, in this order:
//   1. the newest walk block that is not among the kWalkKeep newest ones;
//   2. the oldest walk block other than the one in use (the block the walk just left);
//   3. the least recently used block of the ring.
// When no walk goes on, the blocks of the walk that ended go first, newest first. The block
// attached or used last is never the victim while any other block is resident: a caller may
// still hold its node across the one call that gets another.
// A walk through more text than the cache holds therefore recycles a few nodes instead of
// evicting every block just before the next walk needs it again (what a least-recently-used
// order does to a repeated scan), and takes hardly any block of the ring; the newest
// walk blocks stay while older ones remain, so a walk can look one block back.
//
// Node pointers handed out stay valid only until the next call that can get a node (any block
// load, NewEmptyBlock, AllocOrEvict).
//
// Table entries are made lazily for a file load: AllocChunkRun reserves one index per chunk but
// writes an entry only when it is first used, so opening a file costs the same whatever its
// size. An entry of such a run reads exactly as if it had been written at load time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/storage/block_entry.h"
#include "engine/storage/block_node.h"
#include "engine/storage/block_sizes.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/node_memory.h"
#include "engine/storage/spill_file.h"
#include "engine/storage/storage_faults.h"

namespace engine {

struct TextStore;

// How the cache talks to the user. All are optional.
struct StorageCallbacks {
    // Asked after a failed spill-file seek or read: true retries.
    std::function<bool(int code)> ask_retry;
    // Shows the message of an error code and stops the running macro.
    std::function<void(int code)> report_error;
    // Asked when the spill file cannot be created (`code`) in the spill directory or the
    // per-user one: 0 after `*directory` was changed to one where a file can be made (creation
    // is tried once more there); else the code to fail with, already shown to the user.
    std::function<int(int code, std::string* directory)> recover_spill_create;
};

// Counters of file traffic, for tests and benchmarks.
struct CacheStats {
    int64_t source_reads = 0;
    int64_t source_bytes = 0;
    int64_t spill_writes = 0;       // images written
    int64_t spill_write_calls = 0;  // the writes they took (a run of images takes one)
    int64_t spill_reads = 0;
};

inline constexpr int32_t kMinNodes = 3;
// The newest blocks of a walk that eviction leaves alone while older walk blocks remain.
inline constexpr int32_t kWalkKeep = 2;
// An eviction that writes a block to a new slot writes up to kSpillRun - 1 more blocks that
// need new slots along with it, found among the kSpillRunLook blocks eviction takes next: one
// system call instead of one per block, which costs more than the copying. Only in a cache of
// kSpillRunMinNodes nodes or more, where the blocks eviction takes next are old ones, not
// blocks an operation is still working on.
inline constexpr int32_t kSpillRun = 8;
inline constexpr int32_t kSpillRunLook = 32;
inline constexpr int32_t kSpillRunMinNodes = 4 * kSpillRunLook;
inline constexpr int64_t kDefaultCacheBytes = int64_t(256) << 20;
// Passing this spill size shows "Spill file too large" once; writing goes on.
inline constexpr int64_t kSpillWarningSize = 2146483647;

class BlockCache {
  public:
    BlockCache() = default;
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;
    ~BlockCache() { Shutdown(); }

    // Sets the sizes, makes the table (initial capacity from the sizes) and the 3 minimum nodes.
    // `default_limit_bytes` is the cache limit used whenever no cache size is set. 0 or -2029.
    int Init(const BlockSizes& sizes, int64_t default_limit_bytes);
    // Frees every node and the table and deletes the spill file.
    void Shutdown();
    bool initialized() const { return table_ != nullptr; }

    // Cache size in KB: < 0 goes back to the default limit and returns -1; 0 gives the minimum
    // of 3 nodes and returns 0; otherwise n = KB * 1024 / node size + 1 nodes, returning
    // n * node size / 1024 (before the minimum of 3 is applied).
    int32_t SetCacheSize(int32_t kilobytes);

    const BlockSizes& sizes() const { return sizes_; }
    // The image of a node of this cache.
    BlockImage View(BlockNode* node) const { return node->view(sizes_.area_size); }
    int32_t max_nodes() const { return max_nodes_; }
    // The nodes the cache may hold now: max_nodes less the nodes' worth of bytes the block
    // table's entries take (up to the highest index), never fewer than kMinNodes.
    int32_t NodeBudget() const;
    SpillFile& spill() { return spill_; }
    // After a spill file could not be made, every later try fails at once with the same code and
    // shows nothing, until the user starts another operation (or names another directory): one
    // question per operation, never a box for each block that needs a place.
    void AllowSpillRetry() { spill_create_error_ = 0; }
    StorageCallbacks& callbacks() { return callbacks_; }
    CacheStats& stats() { return stats_; }
    int32_t highest_index() const { return high_; }
    // A work buffer for bulk reads, kept between calls so that its pages are not faulted in
    // again each time.
    std::vector<uint8_t>& scratch() { return scratch_; }

    // ---- Table entries.
    BlockEntry& Entry(int32_t index) {
        if (index >= lazy_floor_ && index != last_made_) [[unlikely]]
            Materialize(index);
        return table_[index];
    }
    // A new or reused entry with these links and flags 0, copy -2, counts 0; its index or -2029.
    int32_t AllocBlockEntry(int32_t next, int32_t prev);
    // `count` consecutive entries forming one chain of unread chunks of a source file: chunk j
    // starts at file offset 0 (j = 0, which also holds line 0's byte) or j * chunk - 1 and is
    // `chunk` bytes long, the last one `last_bytes`. The first index, or -2029.
    int32_t AllocChunkRun(int32_t count, uint32_t chunk, uint32_t last_bytes);
    void FreeBlockEntry(int32_t index);
    void FreeBlockChain(int32_t first);

    // ---- Nodes.
    int GetFreeNode(BlockNode** out);
    // Makes `node` resident for `index` (-1: a new entry linked next/prev); the entry's copy
    // becomes the node's stored copy. The index or an error (the node is then released).
    int32_t AttachNode(BlockNode* node, int32_t index, int32_t next, int32_t prev);
    // A resident block with a cleared header and no text; its index or an error. A new entry
    // gets the links but its neighbours are the caller's to link.
    int32_t NewEmptyBlock(int32_t index, int32_t next, int32_t prev);
    // Makes the block resident (not split into lines) and the most recently used. On failure
    // the error callback gets the code, which is returned.
    int FetchBlock(int32_t index, TextStore& store, BlockNode** out);
    // Inline: a walk through a block's lines touches the block it is on again and again,
    // which changes nothing.
    void TouchBlockNode(int32_t index) {
        if (!IsTouchedAgain(index)) TouchOtherBlockNode(index);
    }
    // The node of block `index` when it is resident and split into lines and touching it would
    // change nothing (it is the block used last, at the head of the use order or still the
    // walk's; a touch would at most note the entry again as the one made last, a shortcut for
    // finding it); null otherwise. What a line walk on one block asks before every step, so it is
    // asked the cheap way round: the most recently used node is null or resident, at the head
    // of the ring or in the walk list (every change of either keeps that), so when its index is
    // `index` it is that entry's node and only the entry's state is left to read.
    BlockNode* TouchedSplitNode(int32_t index) const {
        BlockNode* node = mru_;
        if (node == nullptr || node->index != index || index != last_used_) return nullptr;
        return table_[index].unsplit() ? nullptr : node;
    }
    // Asks the memory for the block's text and line table where they lie now, in its node or
    // in its spill slot, so that a load or read of the block soon after finds them in the
    // processor's cache. A hint only: nothing is loaded, moved or counted.
    void PrefetchBlock(int32_t index);
    // ---- Passing blocks without loading them (read_cursor.h PosGotoPassing). A passable block
    // is split into lines and holds text, resident or only in its spill slot; its text is read
    // where it lies, in its node or in the spill file's view, and nothing is loaded, moved or
    // counted.
    // Fills `header` with a passable block's image header (the continuation flag and the entry
    // count a walk past the block needs): true, or false when the block is not passable or its
    // header cannot be read where it lies (loading it then reports why).
    bool PassableHeader(int32_t index, uint8_t (&header)[kBlockHeaderSize]);
    // Runs `scan` over bytes [from, from + count) of a passable block's text where they lie (a
    // spilled block's under the view's guard: os_file_map.h says what `scan` may do): the
    // scan's answer, or -1 when they cannot be read there.
    int ScanPassableText(int32_t index, int32_t from, int32_t count, OsViewScan scan,
                         void* context);
    // Asks the memory for bytes [from, from + count) of a passable block's text (from 0: and
    // its header) where they lie, for a scan that reads them once soon. A hint only.
    void PrefetchPassableText(int32_t index, int32_t from, int32_t count);
    // Evicts the least recently used node and hands it over, still counted; 0 or an error
    // (-2029 when nothing is resident; a spill write error leaves the node resident).
    int EvictBlock(BlockNode** out);
    void ReleaseNode(BlockNode* node);
    // Takes a resident node out of the ring and makes its entry what the node's stored copy
    // says, without writing anything: for a load that failed half way.
    void DetachClean(BlockNode* node);

    // Hands `code` to the error callback, when one is set.
    void Report(int code);
    // How many failures were shown so far. A caller that passes on an error from below reports
    // it only when the count did not move since it started: each failure is shown once.
    int64_t report_count() const { return reports_; }
    void ReportUnlessReported(int code, int64_t count_before) {
        if (reports_ == count_before) Report(code);
    }

    // ---- Memory with eviction: the C heap, and when it fails, evicting blocks (never below
    // the minimum nodes) and trying again. Null when nothing more can be evicted.
    void* AllocOrEvict(size_t size);
    void* ReallocOrEvict(void* block, size_t size);

    // Full consistency check of ring, free lists, table and spill slots; fills `why` with the
    // first fault found. Debug builds run it at each transition while the table is small.
    bool CheckInvariants(std::string* why = nullptr) const;
    // CheckInvariants as an assertion, in debug builds and while the table is small.
    void DebugCheck() const;

  private:
    // The test-support header (testing/block_cache_testing.h) counts the nodes and puts faults
    // in.
    friend int32_t NodeCount(const BlockCache& cache);
    friend int32_t ResidentCount(const BlockCache& cache);
    friend void SetStorageFaults(BlockCache& cache, StorageFaults* faults);

    static constexpr size_t kMadePageBits = 4096;
    struct ChunkRun {
        int32_t base;
        int32_t count;
        uint32_t chunk;
        uint32_t last_bytes;
        int32_t made_count;  // entries already written
        // One bit per entry of the run, in pages of kMadePageBits allocated on first use, so
        // that a run costs nothing in proportion to its length until its entries are used.
        std::vector<std::vector<uint8_t>> made_pages;

        bool made(int32_t j) const {
            const std::vector<uint8_t>& page = made_pages[size_t(j) / kMadePageBits];
            return !page.empty() && (page[(size_t(j) % kMadePageBits) >> 3] >> (j & 7)) & 1;
        }
        // Marks entry j made; false when it already was.
        bool Mark(int32_t j) {
            std::vector<uint8_t>& page = made_pages[size_t(j) / kMadePageBits];
            if (page.empty()) page.assign(kMadePageBits / 8, 0);
            uint8_t& byte = page[(size_t(j) % kMadePageBits) >> 3];
            uint8_t bit = uint8_t(1u << (j & 7));
            if (byte & bit) return false;
            byte |= bit;
            return true;
        }
    };

    // Entries [start, end) that are free but not on the free list (never written since).
    struct FreeRange {
        int32_t start;
        int32_t end;
    };
    // Stretches of freed entries shorter than this go to the free list instead.
    static constexpr int32_t kMinFreeRange = 16;

    int GrowTable(int64_t needed);
    void MarkMade(int32_t index);
    void ReleaseEntryStorage(int32_t index);
    void PushFreeEntry(int32_t index);
    void Materialize(int32_t index);
    void TouchOtherBlockNode(int32_t index);
    // Asks the memory for the nodes of the two blocks after `index` in its chain. Touching a
    // block links its node in at the head of the use order, which reads the node and the nodes
    // beside it there; in a walk through blocks used in chain order before, those are the
    // nodes of the next blocks, far apart in memory and otherwise read only when the walk
    // stops there. A hint only.
    void PrefetchFollowingNodes(int32_t index);
    // Whether touching block `index` would change nothing: it is the block used last, its
    // entry is written (no materializing), and its node is the most recently used one and at
    // the head of the use order or still the walk's.
    bool IsTouchedAgain(int32_t index) const {
        if (index != last_used_ || !(index < lazy_floor_ || index == last_made_)) return false;
        const BlockNode* node = table_[index].node;
        return node != nullptr && node == mru_ && (node == ring_head_ || node->walk);
    }
    // Marks the entry made in the chunk run that still owns it (with `fill`, writing its table
    // entry from the run first); a finished run goes.
    void ClaimRunEntry(int32_t index, bool fill);
    BlockEntry PeekEntry(int32_t index) const;
    // How many entries from `index` on are unwritten entries of one chunk run (0: `index` is
    // no such entry). They follow each other in the run's chain.
    int32_t UnmadeStretchAt(int32_t index) const;
    // Marks the unwritten run entries low..high made, without writing them.
    void ClaimUnmadeStretch(int32_t low, int32_t high);
    void RecomputeLazyFloor();

    // The LRU ring and the walk list are circles of nodes linked through next/prev; each is
    // named by its head (the most recently used or loaded node).
    static void PushHead(BlockNode** head, BlockNode* node);
    static void UnlinkFrom(BlockNode** head, BlockNode* node);
    void RingPushHead(BlockNode* node) {
        PushHead(&ring_head_, node);
        mru_ = node;
    }
    // Takes a resident node out of whichever circle holds it.
    void RingUnlink(BlockNode* node);
    void WalkPushHead(BlockNode* node);
    // Whether loading `index` continues a walk from the block used last.
    bool ContinuesWalk(int32_t index);
    // The node eviction takes (see the header comment); null when nothing is resident.
    BlockNode* EvictionVictim() const;
    BlockNode* NewNodeMemory();
    // Writes an evicted node's image to its slot, or to a new one; the node is clean after.
    int WriteSpillSlot(BlockNode* node);
    // Whether writing the node's image takes a new slot: it must be written (it is dirty, or
    // stored nowhere) and has no slot of its own.
    static bool NeedsNewSlot(const BlockNode* node);
    // The victim, then the ring's nodes that eviction would take next (oldest first, among
    // the kSpillRunLook oldest) that need new slots too; never the node used last, which a
    // caller may still hold and change. Their count.
    int32_t GatherSpillRun(BlockNode* victim, BlockNode* (&run)[kSpillRun]) const;
    // Writes the victim and the nodes GatherSpillRun adds to consecutive new slots at the spill
    // file's end in one call, leaving them clean with those slots: what evicting each of them
    // would write, written early, so that later evictions of them write nothing. False, with
    // nothing changed, when no other node goes along or the write fails (the victim's own
    // write then reports the failure).
    bool WriteSpillRun(BlockNode* victim);
    // Creates the spill file, through the recovery callback when the first try fails.
    int CreateSpillFile();
    // Reads the image of spilled block `index` from its slot. For a block a walk loads, through
    // the spill file's view: for a block of text the header, the text and the line table (the
    // free space between them is left as it was), for any other the whole image. For a block
    // loaded on its own, the whole image in one read call. 0 or the read error.
    int ReadSpilledImage(int32_t index, uint8_t* image, bool walk);
    int LoadSpilledBlock(int32_t index, TextStore& store, bool walk);
    // Frees evicted nodes until `size` bytes of nodes were given back; false when the minimum
    // nodes are reached or an eviction fails first. Node memory goes back to the system a
    // chunk at a time (node_memory.h), once every node of the chunk is given back.
    bool EvictFor(size_t size);

    BlockSizes sizes_{};
    BlockEntry* table_ = nullptr;
    int32_t capacity_ = 0;
    int32_t high_ = -1;        // highest index ever used
    int32_t free_entry_ = -1;  // head of the free-entry list
    std::vector<FreeRange> free_ranges_;
    std::vector<ChunkRun> runs_;
    int32_t lazy_floor_ = INT32_MAX;  // lowest index of any entry not yet written
    // An entry above the floor that is written already (-1: none): a walk reads the entry of
    // the block it is on many times, and only a new chunk run can own an index again.
    int32_t last_made_ = -1;

    BlockNode* ring_head_ = nullptr;  // most recently used; its prev is the least
    BlockNode* walk_head_ = nullptr;  // the newest walk block; its prev the oldest
    int32_t walk_count_ = 0;
    int32_t last_used_ = -1;  // the block a fetch or touch returned last
    BlockNode* mru_ = nullptr;  // the node attached or used last, while resident
    NodeMemory node_memory_;  // where every node lives
    BlockNode* free_nodes_ = nullptr;
    int32_t node_count_ = 0;  // nodes allocated: in the ring, on the free list or handed out
    int32_t max_nodes_ = kMinNodes;
    int32_t default_max_nodes_ = kMinNodes;

    SpillFile spill_;
    bool spill_warned_ = false;
    int spill_create_error_ = 0;  // why the last try to make the spill file failed, or 0
    StorageCallbacks callbacks_;
    StorageFaults* faults_ = nullptr;  // what a test injects (storage_faults.h); null injects none
    int64_t reports_ = 0;  // failures shown (or shown by the recovery callback)
    CacheStats stats_;
    std::vector<uint8_t> scratch_;
};

}  // namespace engine
