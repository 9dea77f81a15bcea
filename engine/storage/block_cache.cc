#include "engine/storage/block_cache.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/error_codes.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// The table grows by half its capacity, at least by this many entries.
constexpr int64_t kMinTableGrowth = 400;
// Bytes between two prefetches: one cache line.
constexpr int32_t kPrefetchStride = 64;
// Debug builds check every invariant at each transition while the table is this small; bigger
// tables would make every step cost the whole table.
constexpr int32_t kDebugCheckLimit = 2048;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

int BlockCache::Init(const BlockSizes& sizes, int64_t default_limit_bytes) {
    Shutdown();
    sizes_ = sizes;
    if (!node_memory_.SetNodeBytes(sizeof(BlockNode) + size_t(sizes_.image_size))) {
        return kErrNotEnoughMemory;
    }
    if (GrowTable(sizes.initial_entries > 0 ? sizes.initial_entries : 1) != 0) {
        return kErrNotEnoughMemory;
    }
    int64_t nodes = default_limit_bytes / sizes.node_size;
    default_max_nodes_ = int32_t(nodes < kMinNodes   ? kMinNodes
                                 : nodes > INT32_MAX ? INT32_MAX
                                                     : nodes);
    max_nodes_ = default_max_nodes_;
    // Node memory freed is kept lazily up to what the cache may hold anyway (node_memory.h).
    node_memory_.SetKeepLimit(max_nodes_);
    for (int i = 0; i < kMinNodes; ++i) {
        BlockNode* node = NewNodeMemory();
        if (node == nullptr) {
            Shutdown();
            return kErrNotEnoughMemory;
        }
        ++node_count_;
        node->next = free_nodes_;
        free_nodes_ = node;
    }
    DebugCheck();
    return 0;
}

void BlockCache::Shutdown() {
    for (BlockNode** head : {&ring_head_, &walk_head_}) {
        while (*head != nullptr) {
            BlockNode* node = *head;
            RingUnlink(node);
            node_memory_.Give(node);
        }
    }
    last_used_ = -1;
    mru_ = nullptr;
    while (free_nodes_ != nullptr) {
        BlockNode* node = free_nodes_;
        free_nodes_ = node->next;
        node_memory_.Give(node);
    }
    node_memory_.ReleaseAll();
    std::free(table_);
    table_ = nullptr;
    capacity_ = 0;
    high_ = -1;
    free_entry_ = -1;
    free_ranges_.clear();
    runs_.clear();
    lazy_floor_ = INT32_MAX;
    last_made_ = -1;
    node_count_ = 0;
    spill_.Delete();
    spill_warned_ = false;
    spill_create_error_ = 0;
    scratch_ = {};
}

int32_t BlockCache::SetCacheSize(int32_t kilobytes) {
    if (kilobytes < 0) {
        max_nodes_ = default_max_nodes_;
        node_memory_.SetKeepLimit(max_nodes_);
        return -1;
    }
    int64_t n = kilobytes == 0 ? 0 : int64_t(kilobytes) * 1024 / sizes_.node_size + 1;
    int64_t result = n * sizes_.node_size / 1024;
    max_nodes_ = int32_t(n < kMinNodes ? kMinNodes : n);
    node_memory_.SetKeepLimit(max_nodes_);
    return int32_t(result);
}

int32_t NodeCount(const BlockCache& cache) {
    return cache.node_count_;
}

int32_t ResidentCount(const BlockCache& cache) {
    int32_t n = cache.walk_count_;
    if (cache.ring_head_ == nullptr) return n;
    const BlockNode* node = cache.ring_head_;
    do {
        ++n;
        node = node->next;
    } while (node != cache.ring_head_);
    return n;
}

void SetStorageFaults(BlockCache& cache, StorageFaults* faults) {
    cache.faults_ = faults;
}

// ---------------------------------------------------------------------------------------------
// Table entries

int BlockCache::GrowTable(int64_t needed) {
    if (needed <= capacity_) return 0;
    int64_t grown = int64_t(capacity_) + std::max<int64_t>(capacity_ / 2, kMinTableGrowth);
    if (grown < needed) grown = needed;
    if (grown >= INT32_MAX) return kErrNotEnoughMemory;
    // realloc keeps the pages of a large table untouched (and so not resident) until an entry
    // is written; entries above high_ are never read.
    void* table = std::realloc(table_, size_t(grown) * sizeof(BlockEntry));
    if (table == nullptr) return kErrNotEnoughMemory;
    table_ = static_cast<BlockEntry*>(table);
    capacity_ = int32_t(grown);
    return 0;
}

int32_t BlockCache::AllocBlockEntry(int32_t next, int32_t prev) {
    int32_t index;
    if (free_entry_ >= 0) {
        index = free_entry_;
        free_entry_ = table_[index].next;
    } else if (!free_ranges_.empty()) {
        FreeRange& range = free_ranges_.back();
        index = range.start++;
        if (range.start == range.end) free_ranges_.pop_back();
    } else {
        if (GrowTable(int64_t(high_) + 2) != 0) return kErrNotEnoughMemory;
        index = ++high_;
    }
    table_[index] = BlockEntry{nullptr, kNoCopy, 0, 0, 0, 0, next, prev};
    return index;
}

int32_t BlockCache::AllocChunkRun(int32_t count, uint32_t chunk, uint32_t last_bytes) {
    assert(count > 0);
    // A freed stretch of the table is reused before the table grows.
    int32_t base = -1;
    for (size_t r = 0; r < free_ranges_.size(); ++r) {
        FreeRange& range = free_ranges_[r];
        if (range.end - range.start < count) continue;
        base = range.start;
        range.start += count;
        if (range.start == range.end) free_ranges_.erase(free_ranges_.begin() + ptrdiff_t(r));
        break;
    }
    if (base < 0) {
        if (GrowTable(int64_t(high_) + 1 + count) != 0) return kErrNotEnoughMemory;
        base = high_ + 1;
        high_ += count;
    }
    ChunkRun run;
    run.base = base;
    run.count = count;
    run.chunk = chunk;
    run.last_bytes = last_bytes;
    run.made_count = 0;
    run.made_pages.resize((size_t(count) + kMadePageBits - 1) / kMadePageBits);
    runs_.push_back(std::move(run));
    last_made_ = -1;  // the run may own that index now
    RecomputeLazyFloor();
    return base;
}

void BlockCache::RecomputeLazyFloor() {
    lazy_floor_ = INT32_MAX;
    for (const ChunkRun& run : runs_) lazy_floor_ = std::min(lazy_floor_, run.base);
}

namespace {

BlockEntry RunEntry(int32_t base, int32_t count, uint32_t chunk, uint32_t last_bytes, int32_t j) {
    int32_t index = base + j;
    bool last = j == count - 1;
    int64_t offset = j == 0 ? 0 : int64_t(j) * chunk - 1;
    return BlockEntry{nullptr,
                      SourceCopy(offset),
                      kUnsplit,
                      last ? last_bytes : chunk,
                      0,
                      0,
                      last ? -1 : index + 1,
                      j == 0 ? -1 : index - 1};
}

}  // namespace

void BlockCache::ClaimRunEntry(int32_t index, bool fill) {
    for (size_t r = 0; r < runs_.size(); ++r) {
        ChunkRun& run = runs_[r];
        int32_t j = index - run.base;
        if (j < 0 || j >= run.count) continue;
        // An index freed from an older run may have been handed to a newer one: only the run
        // that has not made the entry yet owns it.
        if (!run.Mark(j)) continue;
        if (fill) table_[index] = RunEntry(run.base, run.count, run.chunk, run.last_bytes, j);
        if (++run.made_count == run.count) {
            runs_.erase(runs_.begin() + ptrdiff_t(r));
            RecomputeLazyFloor();
        }
        return;
    }
}

void BlockCache::Materialize(int32_t index) {
    ClaimRunEntry(index, true);
    last_made_ = index;
}

BlockEntry BlockCache::PeekEntry(int32_t index) const {
    for (const ChunkRun& run : runs_) {
        int32_t j = index - run.base;
        if (j < 0 || j >= run.count) continue;
        if (run.made(j)) continue;
        return RunEntry(run.base, run.count, run.chunk, run.last_bytes, j);
    }
    return table_[index];
}

void BlockCache::MarkMade(int32_t index) {
    ClaimRunEntry(index, false);
}

void BlockCache::ReleaseEntryStorage(int32_t index) {
    if (index >= lazy_floor_) {
        BlockEntry e = PeekEntry(index);
        if (!e.resident() && IsSourceCopy(e.copy)) {
            // Never written, or written and unread: nothing to release. An entry of a chunk
            // run is done with; it must not be made from the run again.
            MarkMade(index);
            return;
        }
    }
    BlockEntry& e = Entry(index);
    if (e.resident()) {
        BlockNode* node = e.node;
        spill_.FreeSlot(node->stored_copy);
        RingUnlink(node);
        ReleaseNode(node);
    } else if (IsSpillCopy(e.copy)) {
        spill_.FreeSlot(e.copy);
    }
    e.node = nullptr;
    e.copy = kNoCopy;
}

void BlockCache::PushFreeEntry(int32_t index) {
    BlockEntry& e = table_[index];
    e = BlockEntry{nullptr, kNoCopy, 0, 0, 0, 0, free_entry_, -1};
    free_entry_ = index;
}

void BlockCache::FreeBlockEntry(int32_t index) {
    ReleaseEntryStorage(index);
    PushFreeEntry(index);
    DebugCheck();
}

int32_t BlockCache::UnmadeStretchAt(int32_t index) const {
    for (const ChunkRun& run : runs_) {
        int32_t j = index - run.base;
        if (j < 0 || j >= run.count || run.made(j)) continue;
        // Pages never touched hold no made entry: they are skipped whole.
        int32_t k = j + 1;
        while (k < run.count) {
            if (run.made_pages[size_t(k) / kMadePageBits].empty()) {
                k = int32_t(std::min<int64_t>(
                    run.count, (int64_t(k) / kMadePageBits + 1) * int64_t(kMadePageBits)));
            } else if (run.made(k)) {
                break;
            } else {
                ++k;
            }
        }
        return k - j;
    }
    return 0;
}

void BlockCache::ClaimUnmadeStretch(int32_t low, int32_t high) {
    for (size_t r = 0; r < runs_.size(); ++r) {
        ChunkRun& run = runs_[r];
        int32_t j = low - run.base;
        if (j < 0 || j >= run.count || run.made(j)) continue;
        int32_t n = high - low + 1;
        if (run.made_count + n == run.count) {
            // The last entries the run still owed: the run goes without marking them.
            runs_.erase(runs_.begin() + ptrdiff_t(r));
            RecomputeLazyFloor();
            return;
        }
        for (int32_t k = j; k < j + n; ++k) run.Mark(k);
        run.made_count += n;
        return;
    }
}

void BlockCache::FreeBlockChain(int32_t first) {
    // The chain as stretches of indices in chain order. Entries of a chunk run that were never
    // written follow each other (index + 1) and hold nothing to release, so a stretch of them
    // is taken whole: freeing a file that was opened and hardly read costs the same whatever
    // its size.
    struct Stretch {
        int32_t low;
        int32_t high;
        bool unmade;
    };
    std::vector<Stretch> chain;
    for (int32_t i = first; i >= 0;) {
        int32_t n = UnmadeStretchAt(i);
        if (n > 0) {
            chain.push_back({i, i + n - 1, true});
            i = PeekEntry(i + n - 1).next;
        } else {
            chain.push_back({i, i, false});
            i = table_[i].next;
        }
    }
    // Freed from the last block back, so that a chain at the top of the table (the usual
    // case: the latest load) shrinks the table instead of filling the free list, and long
    // stretches are kept as ranges without writing their entries.
    int32_t stretch_low = -1, stretch_high = -1;
    auto flush = [&] {
        if (stretch_low < 0) return;
        if (stretch_high - stretch_low + 1 >= kMinFreeRange) {
            free_ranges_.push_back({stretch_low, stretch_high + 1});
        } else {
            for (int32_t i = stretch_high; i >= stretch_low; --i) PushFreeEntry(i);
        }
        stretch_low = stretch_high = -1;
    };
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it->unmade) {
            ClaimUnmadeStretch(it->low, it->high);
        } else {
            ReleaseEntryStorage(it->low);
        }
        if (it->high == high_) {
            high_ = it->low - 1;
            continue;
        }
        if (stretch_low >= 0 && it->high == stretch_low - 1) {
            stretch_low = it->low;
            continue;
        }
        flush();
        stretch_low = it->low;
        stretch_high = it->high;
    }
    flush();
    // Free ranges that now touch the top give their entries back to it.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t r = 0; r < free_ranges_.size(); ++r) {
            if (free_ranges_[r].end == high_ + 1) {
                high_ = free_ranges_[r].start - 1;
                free_ranges_.erase(free_ranges_.begin() + ptrdiff_t(r));
                merged = true;
                break;
            }
        }
    }
    DebugCheck();
}

// ---------------------------------------------------------------------------------------------
// Nodes and the LRU ring

BlockNode* BlockCache::NewNodeMemory() {
    void* memory = node_memory_.Take();
    if (memory == nullptr) return nullptr;
    BlockNode* node = static_cast<BlockNode*>(memory);
    *node = BlockNode{nullptr, nullptr, -1, 0, 0, kNoCopy};
    return node;
}

void BlockCache::PushHead(BlockNode** head, BlockNode* node) {
    if (*head == nullptr) {
        node->next = node;
        node->prev = node;
    } else {
        node->next = *head;
        node->prev = (*head)->prev;
        (*head)->prev->next = node;
        (*head)->prev = node;
    }
    *head = node;
}

void BlockCache::UnlinkFrom(BlockNode** head, BlockNode* node) {
    if (node->next == node) {
        *head = nullptr;
    } else {
        node->prev->next = node->next;
        node->next->prev = node->prev;
        if (*head == node) *head = node->next;
    }
    node->next = nullptr;
    node->prev = nullptr;
}

void BlockCache::RingUnlink(BlockNode* node) {
    if (node == mru_) mru_ = nullptr;
    if (node->walk) {
        UnlinkFrom(&walk_head_, node);
        --walk_count_;
        node->walk = 0;
    } else {
        UnlinkFrom(&ring_head_, node);
    }
}

void BlockCache::WalkPushHead(BlockNode* node) {
    PushHead(&walk_head_, node);
    mru_ = node;
    node->walk = 1;
    ++walk_count_;
}

bool BlockCache::ContinuesWalk(int32_t index) {
    if (last_used_ < 0 || last_used_ == index) return false;
    const BlockEntry& e = Entry(index);
    return e.prev == last_used_ || e.next == last_used_;
}

BlockNode* BlockCache::EvictionVictim() const {
    // A walk is going on while the block used last is its newest; the blocks of a walk that
    // is over are worth less than any other.
    const bool walking = mru_ != nullptr && mru_->walk;
    if (walk_count_ > 0 && !walking) return walk_head_;
    if (walk_count_ > kWalkKeep) {
        BlockNode* node = walk_head_;
        for (int32_t i = 0; i < kWalkKeep; ++i) node = node->next;
        if (node != mru_) return node;
    }
    // The block the walk just left goes before any block of the ring.
    if (walk_count_ > 1 && walk_head_->prev != mru_) return walk_head_->prev;
    // The block used last is taken only when nothing else is resident: callers may still hold
    // its node across the one call that gets another (a split moving text into a new block).
    if (ring_head_ != nullptr && ring_head_->prev != mru_) return ring_head_->prev;
    if (walk_head_ != nullptr && walk_head_->prev != mru_) return walk_head_->prev;
    return mru_;
}

int BlockCache::GetFreeNode(BlockNode** out) {
    if (free_nodes_ != nullptr) {
        *out = free_nodes_;
        free_nodes_ = free_nodes_->next;
        return 0;
    }
    const int32_t budget = NodeBudget();
    if (node_count_ < budget) {
        if (BlockNode* node = NewNodeMemory()) {
            ++node_count_;
            *out = node;
            return 0;
        }
    }
    const int rc = EvictBlock(out);
    // The table grew past what the nodes left it: nodes go back until the two fit again. A
    // node that cannot be evicted now stays; the next node taken tries again.
    while (rc == 0 && node_count_ > budget) {
        BlockNode* extra;
        if (EvictBlock(&extra) != 0) break;
        ReleaseNode(extra);
    }
    return rc;
}

int32_t BlockCache::NodeBudget() const {
    const int64_t table_bytes = (int64_t(high_) + 1) * int64_t(sizeof(BlockEntry));
    const int64_t table_nodes = (table_bytes + sizes_.node_size - 1) / sizes_.node_size;
    return int32_t(std::max<int64_t>(kMinNodes, int64_t(max_nodes_) - table_nodes));
}

void BlockCache::ReleaseNode(BlockNode* node) {
    if (node_count_ > kMinNodes) {
        node_memory_.Give(node);
        --node_count_;
    } else {
        node->next = free_nodes_;
        free_nodes_ = node;
    }
}

int32_t BlockCache::AttachNode(BlockNode* node, int32_t index, int32_t next, int32_t prev) {
    bool fresh = index < 0;
    if (fresh) {
        index = AllocBlockEntry(next, prev);
        if (index < 0) {
            ReleaseNode(node);
            return index;
        }
    }
    BlockEntry& e = Entry(index);
    assert(!e.resident());
    node->stored_copy = fresh ? kNoCopy : e.copy;
    node->index = index;
    node->dirty = 0;
    e.node = node;
    e.flags = kBlockResident;
    RingPushHead(node);
    return index;
}

int32_t BlockCache::NewEmptyBlock(int32_t index, int32_t next, int32_t prev) {
    if (faults_ != nullptr) {
        if (const int rc = faults_->BeforeNewBlock(); rc != 0) return rc;
    }
    BlockNode* node;
    int rc = GetFreeNode(&node);
    if (rc < 0) return rc;
    index = AttachNode(node, index, next, prev);
    if (index < 0) return index;
    View(node).ClearHeader();
    BlockEntry& e = Entry(index);
    e.imaginary_lines = 0;
    e.byte_count = 0;
    e.imaginary_bytes = 0;
    return index;
}

void BlockCache::PrefetchBlock(int32_t index) {
    const BlockEntry& e = Entry(index);
    if (e.unsplit() || e.byte_count == 0) return;  // no text image (see ReadSpilledImage)
    const int32_t size = sizes_.image_size;
    const int32_t text_end = kBlockHeaderSize + int32_t(e.byte_count);
    if (e.resident()) {
        // The text, and the two ends of the line table: a scan reads the first entry and the
        // last ones.
        const uint8_t* image = e.node->image();
        for (int32_t at = 0; at < text_end; at += kPrefetchStride) __builtin_prefetch(image + at);
        const int32_t lines = int32_t(e.line_count());
        __builtin_prefetch(image + size - kLineEntrySize);
        __builtin_prefetch(image + size - (lines + 1) * kLineEntrySize);  // a continuing piece
        __builtin_prefetch(image + size - lines * kLineEntrySize);
        return;
    }
    if (!IsSpillCopy(e.copy)) return;
    // A load copies the whole line table. Every entry but the one that a continuing last piece
    // adds counts as a line.
    const int32_t table = int32_t(e.line_count() + 1) * kLineEntrySize;
    spill_.Prefetch(e.copy, 0, text_end);
    spill_.Prefetch(e.copy, size - table, table);
}

namespace {

int CopyHeader(void* out, const uint8_t* bytes, size_t count) {
    std::memcpy(out, bytes, count);
    return 0;
}

}  // namespace

bool BlockCache::PassableHeader(int32_t index, uint8_t (&header)[kBlockHeaderSize]) {
    const BlockEntry& e = Entry(index);
    if (e.unsplit() || e.byte_count == 0) return false;
    if (e.resident()) {
        std::memcpy(header, e.node->image(), kBlockHeaderSize);
        return true;
    }
    if (!IsSpillCopy(e.copy) || spill_.Scan(e.copy, 0, kBlockHeaderSize, CopyHeader, header) != 0)
        return false;
    // The header must agree with the entry, as a load would find it.
    const BlockImage image(header, sizes_.area_size);
    return image.attribute_shift() <= 1 &&
           image.entry_count() == int32_t(e.line_count()) + (image.continues() ? 1 : 0) &&
           kBlockHeaderSize + int64_t(e.byte_count) <= sizes_.image_size;
}

int BlockCache::ScanPassableText(int32_t index, int32_t from, int32_t count, OsViewScan scan,
                                 void* context) {
    const BlockEntry& e = Entry(index);
    if (from < 0 || count < 0 || int64_t(from) + count > int64_t(e.byte_count)) return -1;
    // A node's text cannot fault: no guard.
    if (e.resident()) return scan(context, View(e.node).text() + from, size_t(count));
    if (!IsSpillCopy(e.copy)) return -1;
    return spill_.Scan(e.copy, kBlockHeaderSize + from, count, scan, context);
}

void BlockCache::PrefetchPassableText(int32_t index, int32_t from, int32_t count) {
    const BlockEntry& e = Entry(index);
    if (e.unsplit()) return;
    const int32_t end =
        std::min(kBlockHeaderSize + from + count, kBlockHeaderSize + int32_t(e.byte_count));
    const int32_t start = from == 0 ? 0 : kBlockHeaderSize + from;
    if (start >= end) return;
    if (e.resident()) {
        const uint8_t* image = e.node->image();
        for (int32_t at = start; at < end; at += kPrefetchStride)
            __builtin_prefetch(image + at, 0, 0);
        return;
    }
    if (IsSpillCopy(e.copy)) spill_.Prefetch(e.copy, start, end - start, true);
}

void BlockCache::TouchOtherBlockNode(int32_t index) {
    BlockNode* node = Entry(index).node;
    const bool again = last_used_ != index;
    last_used_ = index;
    if (node == nullptr) return;
    mru_ = node;
    if (node == ring_head_) return;
    // A walk block stays where it is while the walk is still on it; used again after other
    // blocks, it becomes an ordinary block.
    if (node->walk && !again) return;
    RingUnlink(node);
    RingPushHead(node);
    PrefetchFollowingNodes(index);
}

void BlockCache::PrefetchFollowingNodes(int32_t index) {
    // Only entries written already are read: a peek must not materialize one.
    int32_t next = table_[index].next;
    for (int i = 0; i < 2 && next >= 0 && (next < lazy_floor_ || next == last_made_); ++i) {
        const BlockEntry& e = table_[next];
        if (e.node != nullptr) __builtin_prefetch(e.node);
        next = e.next;
    }
}

void BlockCache::DetachClean(BlockNode* node) {
    BlockEntry& e = Entry(node->index);
    RingUnlink(node);
    e.node = nullptr;
    e.copy = node->stored_copy;
    e.flags &= ~kBlockResident;
    ReleaseNode(node);
}

int BlockCache::FetchBlock(int32_t index, TextStore& store, BlockNode** out) {
    // A load can evict the block being loaded again (splitting a chunk may take several nodes),
    // so load until it stays; each round makes progress, and a spilled block loads in one.
    bool walk = false;
    for (int round = 0;; ++round) {
        BlockEntry& e = Entry(index);
        if (e.resident()) {
            if (walk && round > 0) {
                // Just loaded for the walk: the newest walk block.
                if (!e.node->walk) {
                    RingUnlink(e.node);
                    WalkPushHead(e.node);
                }
                last_used_ = index;
                mru_ = e.node;
            } else {
                TouchBlockNode(index);
            }
            *out = e.node;
            if (round > 0) DebugCheck();
            return 0;
        }
        if (round == 0) walk = ContinuesWalk(index);
        store.reloaded = 1;
        const int64_t reports_before = reports_;
        int rc;
        if (IsSourceCopy(e.copy)) {
            rc = LoadBlockEntry(*this, index, store);
        } else if (IsSpillCopy(e.copy)) {
            rc = LoadSpilledBlock(index, store, walk);
        } else {
            assert(!"a block that is neither resident nor stored");
            rc = kErrReadingFile;
        }
        if (rc < 0 || round > 2) {
            if (rc >= 0) rc = kErrReadingFile;
            // (A failed spill write shows itself.)
            ReportUnlessReported(ReadFailureToReport(rc, store), reports_before);
            return rc;
        }
    }
}

int BlockCache::ReadSpilledImage(int32_t index, uint8_t* image, bool walk) {
    const BlockEntry& e = Entry(index);
    const int64_t slot = e.copy;
    const int32_t size = sizes_.image_size;
    // A block loaded on its own is read whole in one call.
    if (!walk) return spill_.ReadAlone(slot, image, size);
    // Only a block that holds text has a text image; the others (an empty block, and the undo
    // log's blocks, which lay out their image their own way and count no text) are read whole,
    // and so is an unsplit chunk.
    if (e.unsplit() || e.byte_count == 0) return spill_.Read(slot, image, size);
    int rc = spill_.Read(slot, image, kBlockHeaderSize);
    if (rc < 0) return rc;
    // The header tells how much of the area is used: the text (and as many attribute bytes
    // when the block has them) from its start, the line table at its end.
    const BlockImage view(image, sizes_.area_size);
    const int64_t text = int64_t(e.byte_count) << view.attribute_shift();
    const int64_t table = int64_t(view.entry_count()) * kLineEntrySize;
    if (view.entry_count() < 0 || view.attribute_shift() > 1 ||
        kBlockHeaderSize + text + table > size) {
        return spill_.Read(slot, image, size);
    }
    rc = spill_.Read(slot + kBlockHeaderSize, image + kBlockHeaderSize, int32_t(text));
    if (rc < 0) return rc;
    return spill_.Read(slot + size - table, image + size - table, int32_t(table));
}

int BlockCache::LoadSpilledBlock(int32_t index, TextStore& store, bool walk) {
    BlockNode* node;
    int rc = GetFreeNode(&node);
    if (rc < 0) return rc;
    while ((rc = ReadSpilledImage(index, node->image(), walk)) < 0) {
        if (!callbacks_.ask_retry || !callbacks_.ask_retry(kErrSpillFileIo)) {
            ReleaseNode(node);
            return kErrReadingFile;
        }
    }
    ++stats_.spill_reads;
    uint32_t flags = Entry(index).flags;
    AttachNode(node, index, -1, -1);
    // The line count survives the round trip through the slot.
    Entry(index).flags = kBlockResident | (flags & (kLineCountMask | kEntrySaveMark));
    DebugCheck();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Eviction and the spill file

int BlockCache::CreateSpillFile() {
    if (spill_create_error_ != 0) {
        ++reports_;  // shown when it first failed in this operation
        return spill_create_error_;
    }
    int rc = spill_.Create();
    if (rc >= 0) return 0;
    if (!callbacks_.recover_spill_create) {
        Report(rc);
        spill_create_error_ = rc;
        return rc;
    }
    std::string directory = spill_.directory();
    const int recovered = callbacks_.recover_spill_create(rc, &directory);
    if (recovered != 0) {
        ++reports_;  // the recovery showed it
        spill_create_error_ = recovered;
        return recovered;
    }
    spill_.SetDirectory(directory);
    rc = spill_.Create();
    if (rc < 0) {
        Report(rc);
        spill_create_error_ = rc;
    }
    return rc;
}

bool BlockCache::NeedsNewSlot(const BlockNode* node) {
    return (node->dirty || node->stored_copy == kNoCopy) && !IsSpillCopy(node->stored_copy);
}

int32_t BlockCache::GatherSpillRun(BlockNode* victim, BlockNode* (&run)[kSpillRun]) const {
    int32_t count = 0;
    run[count++] = victim;
    if (ring_head_ == nullptr) return count;
    // From the ring's oldest node towards its newest, the order eviction takes them in.
    const BlockNode* stop = ring_head_->prev;
    BlockNode* node = ring_head_->prev;
    for (int32_t looked = 0; looked < kSpillRunLook && count < kSpillRun; ++looked) {
        if (node != victim && node != mru_ && NeedsNewSlot(node)) run[count++] = node;
        node = node->prev;
        if (node == stop) break;
    }
    return count;
}

bool BlockCache::WriteSpillRun(BlockNode* victim) {
    BlockNode* run[kSpillRun];
    const int32_t count = GatherSpillRun(victim, run);
    if (count < 2) return false;
    const int32_t size = sizes_.image_size;
    const int64_t first = spill_.end();
    // Passing the warning size is shown by the single write that passes it.
    if (!spill_warned_ && first + int64_t(count - 1) * size > kSpillWarningSize) return false;
    OsPiece pieces[kSpillRun];
    for (int32_t i = 0; i < count; ++i) pieces[i] = OsPiece{run[i]->image(), size};
    if (spill_.WriteRun(first, pieces, count) < 0) return false;  // the victim alone reports
    for (int32_t i = 0; i < count; ++i) {
        run[i]->stored_copy = first + int64_t(i) * size;
        run[i]->dirty = 0;
    }
    stats_.spill_writes += count;
    ++stats_.spill_write_calls;
    return true;
}

int BlockCache::WriteSpillSlot(BlockNode* node) {
    if (!spill_.created()) {
        if (int rc = CreateSpillFile(); rc < 0) return rc;
    }
    // A new slot at the file's end, with no freed slot to fill first: the next blocks eviction
    // will take that need new slots too go along, written in the same call.
    if (max_nodes_ >= kSpillRunMinNodes && NeedsNewSlot(node) && spill_.free_slots().empty() &&
        WriteSpillRun(node)) {
        return 0;
    }
    int64_t slot = IsSpillCopy(node->stored_copy) ? node->stored_copy : spill_.TakeSlot();
    if (slot > kSpillWarningSize && !spill_warned_) {
        spill_warned_ = true;
        Report(kErrSpillFileTooLarge);
    }
    int rc = spill_.Write(slot, node->image(), sizes_.image_size);
    if (rc < 0) {
        if (slot != node->stored_copy) spill_.Unused(slot);
        Report(rc);
        return rc;
    }
    ++stats_.spill_writes;
    ++stats_.spill_write_calls;
    node->stored_copy = slot;
    node->dirty = 0;
    return 0;
}

int BlockCache::EvictBlock(BlockNode** out) {
    BlockNode* node = EvictionVictim();
    if (node == nullptr) return kErrNotEnoughMemory;
    if (node->dirty || node->stored_copy == kNoCopy) {
        int rc = WriteSpillSlot(node);
        if (rc < 0) return rc;
    }
    BlockEntry& e = Entry(node->index);
    RingUnlink(node);
    e.node = nullptr;
    e.copy = node->stored_copy;
    e.flags &= ~kBlockResident;
    node->index = -1;
    *out = node;
    DebugCheck();
    return 0;
}

void BlockCache::Report(int code) {
    ++reports_;
    if (callbacks_.report_error) callbacks_.report_error(code);
}

// ---------------------------------------------------------------------------------------------
// Memory with eviction

bool BlockCache::EvictFor(size_t size) {
    size_t freed = 0;
    while (freed < size) {
        BlockNode* node;
        if (node_count_ <= kMinNodes || EvictBlock(&node) != 0) return false;
        node_memory_.Give(node);
        node_memory_.ReleaseSpare();
        --node_count_;
        freed += sizes_.node_size;
    }
    return true;
}

void* BlockCache::AllocOrEvict(size_t size) {
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        if (!EvictFor(size)) return nullptr;
    }
}

void* BlockCache::ReallocOrEvict(void* block, size_t size) {
    for (;;) {
        if (void* p = std::realloc(block, size)) return p;
        if (!EvictFor(size)) return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Invariants

void BlockCache::DebugCheck() const {
#ifndef NDEBUG
    if (high_ < kDebugCheckLimit) {
        std::string why;
        if (!CheckInvariants(&why)) {
            std::fprintf(stderr, "block cache invariant broken: %s\n", why.c_str());
            assert(!"block cache invariant broken");
        }
    }
#endif
}

bool BlockCache::CheckInvariants(std::string* why) const {
    auto fail = [why](const std::string& text) {
        if (why != nullptr) *why = text;
        return false;
    };
    if (table_ == nullptr) return high_ == -1 || fail("no table");
    if (high_ >= capacity_) return fail("highest index beyond the capacity");

    // The ring and the walk list: proper doubly linked circles of nodes resident for their
    // entries.
    // The check runs at every transition of a debug build: plain vectors, sorted once, rather
    // than a tree node allocated per block.
    int32_t ring = 0;
    std::vector<int64_t> slots;
    for (const BlockNode* head : {ring_head_, walk_head_}) {
        if (head == nullptr) continue;
        const uint8_t walk = head == walk_head_ ? 1 : 0;
        int32_t length = 0;
        const BlockNode* node = head;
        do {
            if (node->next->prev != node) return fail("ring links disagree");
            if (node->walk != walk) return fail("node in the wrong circle");
            if (node->index < 0 || node->index > high_) return fail("ring node without an entry");
            BlockEntry e = PeekEntry(node->index);
            if (!e.resident() || e.node != node) return fail("ring node not its entry's node");
            if (IsSpillCopy(node->stored_copy)) slots.push_back(node->stored_copy);
            ++length;
            if (++ring > node_count_) return fail("ring longer than the node count");
            node = node->next;
        } while (node != head);
        if (walk && length != walk_count_) return fail("walk count wrong");
    }
    if (walk_head_ == nullptr && walk_count_ != 0) return fail("walk count wrong");
    int32_t spare = 0;
    for (const BlockNode* node = free_nodes_; node != nullptr; node = node->next) {
        if (++spare + ring > node_count_) return fail("more nodes than counted");
    }
    if (node_count_ < kMinNodes) return fail("fewer than the minimum nodes");

    // Entries: resident ones are in the ring, stored ones have distinct slots, chains agree.
    int32_t resident = 0;
    std::vector<uint8_t> free_entries(size_t(high_ + 1), 0);
    for (int32_t i = free_entry_; i >= 0; i = table_[i].next) {
        if (i > high_ || free_entries[size_t(i)]) return fail("free-entry list broken");
        free_entries[size_t(i)] = 1;
        if (table_[i].flags != 0) return fail("free entry with flags");
    }
    for (const FreeRange& range : free_ranges_) {
        if (range.start < 0 || range.start >= range.end || range.end > high_ + 1) {
            return fail("bad free range");
        }
        for (int32_t i = range.start; i < range.end; ++i) {
            if (free_entries[size_t(i)]) return fail("entry free twice");
            free_entries[size_t(i)] = 1;
            for (const ChunkRun& run : runs_) {
                int32_t j = i - run.base;
                if (j >= 0 && j < run.count && !run.made(j)) {
                    return fail("a free entry would still be made from its chunk run");
                }
            }
        }
    }
    for (int32_t i = 0; i <= high_; ++i) {
        if (free_entries[size_t(i)]) continue;
        BlockEntry e = PeekEntry(i);
        if (e.resident()) {
            ++resident;
            if (e.node == nullptr || e.node->index != i) return fail("resident entry without node");
        } else {
            if (e.node != nullptr) return fail("node set on a non-resident entry");
            if (e.copy == kNoCopy || e.copy == -1) return fail("block stored nowhere");
            if (IsSpillCopy(e.copy)) slots.push_back(e.copy);
        }
        if (e.next > high_ || e.prev > high_) return fail("link beyond the table");
        if (e.next >= 0 && PeekEntry(e.next).prev != i) return fail("chain next/prev disagree");
        if (e.prev >= 0 && PeekEntry(e.prev).next != i) return fail("chain prev/next disagree");
    }
    if (resident != ring) return fail("resident entries and ring differ");

    // Spill slots: one block each, whole slots inside the file, never both free and in use.
    std::sort(slots.begin(), slots.end());
    if (std::adjacent_find(slots.begin(), slots.end()) != slots.end()) {
        return fail("two blocks share a spill slot");
    }
    for (int64_t slot : slots) {
        if (slot % sizes_.image_size != 0 || slot + sizes_.image_size > spill_.end()) {
            return fail("slot outside the spill file");
        }
    }
    for (int64_t slot : spill_.free_slots()) {
        if (std::binary_search(slots.begin(), slots.end(), slot)) {
            return fail("a used slot is on the free list");
        }
        if (slot % sizes_.image_size != 0 || slot >= spill_.end()) return fail("bad free slot");
    }
    return true;
}

}  // namespace engine
