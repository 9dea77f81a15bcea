#include "ext/symstore/blocks/block_cache.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <new>

#include "common/error_codes.h"
#include "common/file_io.h"
#include "ext/symstore/blocks/block_kind.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

NodePool& ProcessNodePool() {
    static NodePool pool;
    return pool;
}

// ---- slabs and the ring -----------------------------------------------------------------

NodePool::~NodePool() {
    // Every database let its nodes go when it closed; what is left is slabs of free slots.
    ReleaseSlabs();
}

// Bytes from one node of a slab to the next (the block lies in the node's buffer).
size_t NodePool::NodeStride() const { return sizeof(CacheNode); }

int32_t NodePool::SlabNodes(int32_t slab) const {
    return std::min(kSlabNodes, max_nodes_ - slab * kSlabNodes);
}

CacheNode* NodePool::NodeAt(int32_t slot) const {
    auto place = static_cast<uint32_t>(slot);
    uint8_t* slab = static_cast<uint8_t**>(slabs_.base)[place / kSlabNodes];
    return reinterpret_cast<CacheNode*>(slab + (place % kSlabNodes) * NodeStride());
}

int32_t NodePool::CarveSlot() {
    if (carved_ >= max_nodes_) return kNoSlot;
    if (links_.count == carved_ && !AllocArrayItem(&links_)) return kNoSlot;
    if (carved_ == slabs_.count * kSlabNodes) {
        // Every slab but the last is full: a new one, never holding more nodes than the pool
        // may have.
        int32_t nodes = SlabNodes(slabs_.count);
        size_t stride = NodeStride();
        auto* slab = static_cast<uint8_t*>(
            ::operator new(static_cast<size_t>(nodes) * stride, std::nothrow));
        if (!slab) return kNoSlot;
        auto* entry = static_cast<uint8_t**>(AllocArrayItem(&slabs_));
        if (!entry) {
            ::operator delete(slab);
            return kNoSlot;
        }
        *entry = slab;
    }
    uint8_t* buffer = block_buffer::New(block_size_);
    if (!buffer) return kNoSlot;
    int32_t slot = carved_++;
    CacheNode* node = NodeAt(slot);
    node->slot = slot;
    node->UseBuffer(buffer);
    return slot;
}

void NodePool::ReleaseSlabs() {
    for (int32_t slot = 0; slot < carved_; ++slot) block_buffer::Delete(NodeAt(slot)->bytes);
    for (int32_t i = 0; i < slabs_.count; ++i)
        ::operator delete(static_cast<uint8_t**>(slabs_.base)[i]);
    ReleaseGrowArray(&slabs_);
    ReleaseGrowArray(&links_);
    carved_ = 0;
    free_slot_ = kNoSlot;
    head_ = kNoSlot;
}

// Links `slot` just before the head (the most recently used end); an empty ring gets it as head.
void NodePool::LinkAtMostRecent(int32_t slot) {
    RingLinks& links = Links(slot);
    if (head_ == kNoSlot) {
        links = {slot, slot};
        head_ = slot;
        return;
    }
    RingLinks& head = Links(head_);
    int32_t last = head.prev;
    links = {head_, last};
    Links(last).next = slot;
    head.prev = slot;
}

void NodePool::UnlinkSlot(int32_t slot) {
    RingLinks links = Links(slot);
    if (links.next == slot) {
        head_ = kNoSlot;
        return;
    }
    Links(links.prev).next = links.next;
    Links(links.next).prev = links.prev;
    if (head_ == slot) head_ = links.next;
}

void NodePool::MoveBehindHead(int32_t slot) {
    if (slot == head_) {
        head_ = Links(head_).next;  // the ring turns by one: the old head is now the newest
        return;
    }
    if (slot == Links(head_).prev) return;
    UnlinkSlot(slot);
    LinkAtMostRecent(slot);
}

void NodePool::FreeNode(CacheNode* node) {
    UnlinkSlot(node->slot);
    Links(node->slot).next = free_slot_;
    free_slot_ = node->slot;
    if (--count_ == 0) ReleaseSlabs();
}

uint8_t NodePool::Spares(const CacheNode& node) {
    const BlockKind kind = KindOfBlock(node.Bytes());
    if (kind == BlockKind::kBTreeNode) return kIndexNodeSpares;
    return node.refetched && kind != BlockKind::kFree ? kRefetchedSpares : 0;
}

CacheNode* NodePool::GetFreeNode(int* error) {
    if (count_ < max_nodes_) {
        int32_t slot = free_slot_;
        if (slot != kNoSlot) {
            free_slot_ = Links(slot).next;
        } else if ((slot = CarveSlot()) == kNoSlot) {
            *error = kErrInsufficientMemory;
            return nullptr;
        }
        CacheNode* node = NodeAt(slot);
        node->owner = nullptr;
        ++count_;
        LinkAtMostRecent(slot);
        return node;
    }
    if (head_ == kNoSlot) {
        *error = kErrInsufficientMemory;
        return nullptr;
    }
    // The least recently used node that is neither pinned nor kept, passing over nodes that
    // have not yet used their spares; after a whole turn of the ring nothing is spared.
    int32_t start = head_;
    bool sparing = true;
    CacheNode* victim = Head();
    for (;;) {
        bool usable = !victim->kept && victim->pins == 0;
        if (usable && !(sparing && victim->spared < Spares(*victim))) break;
        if (usable) ++victim->spared;
        head_ = Links(head_).next;
        if (head_ == start) {
            if (!sparing) {
                *error = kErrInsufficientMemory;
                return nullptr;
            }
            sparing = false;
        }
        victim = Head();
    }
    if (DatabaseCache* owner = victim->owner) {
        // A dirty victim stays in memory as a dirty copy when it can; else it is written back
        // here, before its node is reused.
        if (!owner->KeepEvictedCopy(*victim) && victim->dirty) {
            int rc = owner->WriteBackRun(victim);
            if (rc < 0) {
                *error = rc;
                return nullptr;
            }
            owner->KeepEvictedCopy(*victim);
        }
        owner->table_[BlockNumber(victim->position)] = nullptr;
    }
    victim->owner = nullptr;
    head_ = Links(head_).next;  // the victim is now at the most recently used end
    return victim;
}

bool CheckNodePoolInvariants(const NodePool& pool, std::string* why) {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (pool.count_ > pool.max_nodes_) return fail("more nodes than the pool allows");
    int32_t seen = 0;
    if (pool.head_ != NodePool::kNoSlot) {
        int32_t slot = pool.head_;
        do {
            if (slot < 0 || slot >= pool.carved_) return fail("a ring link leads outside the slabs");
            if (pool.Links(pool.Links(slot).next).prev != slot) return fail("ring links disagree");
            const CacheNode* node = pool.NodeAt(slot);
            if (node->slot != slot) return fail("a node is not at its own slot");
            if (!node->bytes || CacheNode::OfBytes(node->bytes) != node)
                return fail("a node's buffer does not lead back to it");
            if (node->owner) {
                const DatabaseCache* owner = node->owner;
                int32_t index = node->position / pool.block_size_;
                if (node->position % pool.block_size_ != 0 || index >= owner->capacity_ ||
                    owner->table_[index] != node)
                    return fail("a node is missing from its owner's table");
            }
            ++seen;
            slot = pool.Links(slot).next;
        } while (slot != pool.head_ && seen <= pool.count_);
    }
    if (seen != pool.count_) return fail("the ring does not hold every node");
    // A block lies in one place only: a node in the pool has no copy and no peek slot, so a
    // dirty block's bytes are nowhere else to be taken for its latest. Each database's copies
    // are checked once.
    std::vector<const DatabaseCache*> owners;
    for (int32_t slot = pool.head_, i = 0; i < pool.count_; ++i, slot = pool.Links(slot).next) {
        const CacheNode* node = pool.NodeAt(slot);
        const DatabaseCache* owner = node->owner;
        if (!owner) continue;
        if (owner->block_copies_.Find(node->position, pool.block_size_))
            return fail("a block is both in the pool and among the copies");
        if (owner->FindPeekSlot(node->position) >= 0)
            return fail("a block is both in the pool and in the peek ring");
        if (std::find(owners.begin(), owners.end(), owner) != owners.end()) continue;
        owners.push_back(owner);
        if (!CheckBlockCopiesInvariants(owner->block_copies_, why)) return false;
    }
    return true;
}

// ---- DatabaseCache -------------------------------------------------------------------------

DatabaseCache::~DatabaseCache() {
    if (table_) CloseCache(false);
    CloseFileView();
}

namespace {

// The length of the file open on `handle`, negative when it cannot be told; the handle's
// position stays where it was.
int64_t FileLength(int handle) {
    int64_t here = NXFILESEEK(handle, 0, 1);
    int64_t length = NXFILESEEK(handle, 0, 2);
    if (here >= 0) NXFILESEEK(handle, here, 0);
    return length;
}

}  // namespace

void DatabaseCache::ViewFile(int64_t length) {
    CloseFileView();
    if (file_handle_ < 0 || OsMapFileView(file_handle_, kBlockPositionLimit, &view_) != 0) return;
    readable_ = std::max<int64_t>(length, 0);
}

void DatabaseCache::SetCacheFileHandle(int old_handle, int new_handle) {
    if (file_handle_ != old_handle) return;
    file_handle_ = new_handle;
    ViewFile(FileLength(new_handle));  // the name may lead to another file now
}

bool DatabaseCache::ReadBlock(uint8_t* into, int32_t position) {
    const int32_t size = pool_->block_size_;
    if (ViewServes(position) && OsCopyFromFileView(view_, position, into, size_t(size)))
        return true;
    if (ReadFileAt(file_handle_, into, size, position) != size) return false;
    // The file holds every byte up to the block's end: those are read through the view from now
    // on (the database's own writes have made it longer than it was at opening).
    if (view_.base) readable_ = std::max(readable_, int64_t{position} + size);
    return true;
}

int DatabaseCache::InitCache(BlockWriter* writer, int file_handle, int32_t block_size,
                             int32_t cache_size) {
    if (block_size < kMinBlockSize || block_size > kMaxBlockSize) return kErrDbBlockSize;
    if (pool_->max_nodes_ == 0) {
        pool_->ReleaseSlabs();
        pool_->block_size_ = block_size;
        pool_->block_shift_ = (block_size & (block_size - 1)) == 0 ? std::countr_zero(
                                                                         unsigned(block_size))
                                                                   : -1;
        pool_->max_nodes_ = cache_size / block_size;
        pool_->count_ = 0;
    } else if (pool_->block_size_ != block_size) {
        return kErrDbOpenBlockSize;
    }
    writer_ = writer;
    block_copies_.SetWriter(writer);
    file_handle_ = file_handle;
    int64_t length = FileLength(file_handle);
    ViewFile(length);
    int64_t blocks = length > 0 ? length / block_size + 1 : 1;
    int32_t capacity = static_cast<int32_t>(std::min<int64_t>(
        std::max<int64_t>(256, blocks), kBlockPositionLimit / block_size));
    table_.reset(new (std::nothrow) CacheNode*[capacity]());
    capacity_ = table_ ? capacity : 0;
    return kOk;
}

int DatabaseCache::WriteBackRun(CacheNode* victim) {
    if (!writer_) return kErrDbReadWrite;
    int32_t size = pool_->block_size_;
    uint32_t old_age = static_cast<uint32_t>(pool_->max_nodes_ / 2);
    auto joins = [&](int32_t index) {
        if (index < 0 || index >= capacity_) return false;
        const CacheNode* node = table_[index];
        return node && node->dirty && node->pins == 0 && !node->kept &&
               pool_->fetches_ - node->used >= old_age;
    };
    int32_t first = victim->position / size;
    int32_t last = first;
    while (last - first + 1 < kRunBlocks && joins(last + 1)) ++last;
    while (last - first + 1 < kRunBlocks && joins(first - 1)) --first;
    const uint8_t* blocks[kRunBlocks];
    for (int32_t i = first; i <= last; ++i) blocks[i - first] = table_[i]->Bytes();
    int rc = writer_->WriteBlockRun(blocks, last - first + 1, first * size, size);
    if (rc < 0) return rc;
    for (int32_t i = first; i <= last; ++i) table_[i]->dirty = 0;
    return kOk;
}

bool DatabaseCache::GrowTable(int32_t index) {
    int64_t wanted = std::max<int64_t>(int64_t{index} + index / 2, int64_t{index} + 1);
    auto capacity = static_cast<int32_t>(wanted);
    std::unique_ptr<CacheNode*[]> grown(new (std::nothrow) CacheNode*[capacity]());
    if (!grown) return false;
    if (capacity_ > 0) std::copy_n(table_.get(), capacity_, grown.get());
    table_ = std::move(grown);
    capacity_ = capacity;
    return true;
}

CacheNode* DatabaseCache::FetchCacheNode(int32_t position, bool load, int* error) {
    int scratch = 0;
    if (!error) error = &scratch;
    int32_t size = pool_->block_size_;
    if (position < 0 || position >= kBlockPositionLimit || size <= 0 ||
        !pool_->OnBlockBoundary(position)) {
        *error = kErrDbInvalidSeekPosition;
        return nullptr;
    }
    int32_t index = pool_->BlockNumber(position);
    if (index >= capacity_ && !GrowTable(index)) {
        *error = kErrInsufficientMemory;
        return nullptr;
    }
    if (CacheNode* node = table_[index]) {
        pool_->MoveToMostRecent(node);
        node->used = pool_->fetches_++;
        node->spared = 0;
        node->refetched = 1;
        return node;
    }
    CacheNode* node = pool_->GetFreeNode(error);
    if (!node) return nullptr;
    node->kept = 0;
    node->spared = 0;
    node->refetched = 0;
    node->pins = 0;
    node->owner = this;
    // A loaded block is read whole in one positional read (the file's own position is left
    // alone); only a block made without reading needs its zeros. A block in the pool is in
    // neither the copies nor the peek ring.
    const bool in_ring = TakePeekSlot(position, load ? node->Bytes() : nullptr);
    bool copy_dirty = false;  // a dirty copy's bytes have yet to reach the file: so the node's
    if (load && !in_ring) {
        uint8_t* buffer = node->bytes;
        if (block_copies_.HandOver(position, size, &buffer, &copy_dirty)) {
            node->UseBuffer(buffer);  // the copy's buffer, the node's own kept for a later copy
        } else if (!ReadBlock(node->Bytes(), position)) {
            pool_->FreeNode(node);
            *error = kErrInsufficientMemory;
            return nullptr;
        }
    }
    if (!load) {
        block_copies_.Forget(position, size);  // the file's bytes there no longer count
        std::memset(node->Bytes(), 0, static_cast<size_t>(size));
    }
    node->dirty = 0;
    if (!load || copy_dirty) node->MarkDirty();  // a block made without reading must reach the
                                                 // file later
    node->position = position;
    node->used = pool_->fetches_++;
    table_[index] = node;
    return node;
}

const uint8_t* DatabaseCache::PeekCacheBlock(int32_t position, int* error) {
    int32_t size = pool_->block_size_;
    if (position <= 0 || position >= kBlockPositionLimit || size <= 0 ||
        !pool_->OnBlockBoundary(position))
        return FetchCacheBlock(position, true, error);
    int32_t index = pool_->BlockNumber(position);
    // A cached block, or room in the pool: the pool serves as ever.
    if ((index < capacity_ && table_[index]) || pool_->count_ < pool_->max_nodes_)
        return FetchCacheBlock(position, true, error);
    if (const uint8_t* copy = block_copies_.Find(position, size)) return copy;
    if (int32_t slot = FindPeekSlot(position); slot >= 0)
        return peek_ring_.get() + static_cast<size_t>(slot) * static_cast<size_t>(size);
    // Read from the file: into the copies when the block missed lately as well, else into the
    // peek ring.
    const bool again = NotePeekMiss(position);
    uint8_t* bytes = again ? block_copies_.Slot(position, size) : nullptr;
    const bool copied = bytes != nullptr;
    if (!bytes) bytes = NextPeekSlot(position);
    if (!bytes) return FetchCacheBlock(position, true, error);
    if (!ReadBlock(bytes, position)) {
        if (copied)
            block_copies_.Forget(position, size);
        else
            TakePeekSlot(position, nullptr);
        if (error) *error = kErrInsufficientMemory;
        return nullptr;
    }
    return bytes;
}

int32_t DatabaseCache::ReadAhead(const int32_t* positions, int32_t n) {
    const int32_t size = pool_->block_size_;
    if (size <= 0 || file_handle_ < 0) return n;
    int32_t blocks[kReadAheadBlocks];
    int32_t count = 0;
    int32_t i = 0;
    for (; i < n; ++i) {
        if (positions[i] <= 0 || positions[i] >= kBlockPositionLimit) continue;
        const int32_t block = BlockPositionOf(positions[i], size);
        const int32_t index = block / size;
        // A block the view holds is copied from it when peeked, at less than a batch's share.
        if (block <= 0 || ViewServes(block) || (index < capacity_ && table_[index]) ||
            block_copies_.Find(block, size) || FindPeekSlot(block) >= 0 ||
            std::find(blocks, blocks + count, block) != blocks + count)
            continue;
        if (count == kReadAheadBlocks) break;
        blocks[count++] = block;
    }
    if (count < 2) return n;  // a peek reads one block as cheaply
    BatchBlockReader::Request requests[kReadAheadBlocks];
    for (int32_t k = 0; k < count; ++k) {
        uint8_t* into = NextPeekSlot(blocks[k]);
        if (!into) return n;  // no ring: nothing was given a slot
        requests[k] = {into, blocks[k], size, false};
    }
    batch_reader_.ReadBlocks(file_handle_, requests, count);
    for (int32_t k = 0; k < count; ++k)
        if (!requests[k].done) TakePeekSlot(blocks[k], nullptr);
    return i;
}

bool DatabaseCache::KeepEvictedCopy(CacheNode& node) {
    if (node.position <= 0 || KindOfBlock(node.Bytes()) == BlockKind::kFree) return false;
    uint8_t* buffer = node.bytes;
    if (!block_copies_.Keep(node.position, pool_->block_size_, node.dirty != 0, &buffer))
        return false;
    node.UseBuffer(buffer);
    return true;
}

int32_t DatabaseCache::FindPeekSlot(int32_t position) const {
    if (position <= 0) return -1;
    for (int32_t slot = 0; slot < kPeekSlots; ++slot)
        if (peek_positions_[slot] == position) return slot;
    return -1;
}

bool DatabaseCache::TakePeekSlot(int32_t position, uint8_t* into) {
    const int32_t slot = FindPeekSlot(position);
    if (slot < 0) return false;
    const auto size = static_cast<size_t>(pool_->block_size_);
    if (into) std::memcpy(into, peek_ring_.get() + static_cast<size_t>(slot) * size, size);
    peek_positions_[slot] = 0;
    return true;
}

uint8_t* DatabaseCache::NextPeekSlot(int32_t position) {
    const auto size = static_cast<size_t>(pool_->block_size_);
    if (!peek_ring_) {
        peek_ring_.reset(new (std::nothrow) uint8_t[size * kPeekSlots]);
        if (!peek_ring_) return nullptr;
    }
    const int32_t slot = peek_hand_;
    peek_hand_ = (peek_hand_ + 1) % kPeekSlots;
    peek_positions_[slot] = position;
    return peek_ring_.get() + static_cast<size_t>(slot) * size;
}

bool DatabaseCache::NotePeekMiss(int32_t position) {
    const auto block = static_cast<size_t>(position / pool_->block_size_);
    if (block >= peek_missed_.size()) peek_missed_.resize(block + block / 2 + 1, 0);
    const uint32_t last = peek_missed_[block];
    peek_missed_[block] = ++peek_misses_;
    if (peek_misses_ == 0) {
        // The count wrapped: earlier stamps no longer say how long ago a block missed.
        std::fill(peek_missed_.begin(), peek_missed_.end(), 0);
        peek_missed_[block] = peek_misses_ = 1;
        return false;
    }
    return last != 0 && peek_misses_ - last <= kPeekMissWindow;
}

void DatabaseCache::ClearPeekRing() {
    std::fill(std::begin(peek_positions_), std::end(peek_positions_), 0);
    peek_hand_ = 0;
}

int DatabaseCache::FlushCache(bool write, bool drop) {
    int first_error = kOk;
    // Dropped blocks are read again from the file, which need not hold what was changed.
    if (drop) {
        record_images_.Clear();
        ClearPeekRing();
    }
    // Dirty blocks lie in the pool or among the copies (never both): both are written, in
    // block order.
    const int32_t size = pool_->block_size_;
    const int32_t span = std::max(capacity_, block_copies_.DirtyCount() > 0
                                                 ? block_copies_.BlockSpan()
                                                 : 0);
    for (int32_t i = 0; i < span; ++i) {
        CacheNode* node = i < capacity_ ? table_[i] : nullptr;
        if (write && first_error == kOk) {
            const uint8_t* dirty_bytes = node && node->dirty ? node->Bytes()
                                         : node            ? nullptr
                                                           : block_copies_.DirtyCopy(i);
            if (dirty_bytes) {
                int rc = writer_ ? writer_->WriteBlock(dirty_bytes, i * size) : kErrDbReadWrite;
                if (rc < 0)
                    first_error = rc;
                else if (node)
                    node->dirty = 0;
                else
                    block_copies_.MarkClean(i);
            }
        }
        if (drop && node) {
            assert(node->pins == 0 && "a block object outlived its database's cache");
            pool_->FreeNode(node);
            table_[i] = nullptr;
        }
    }
    if (drop) block_copies_.Clear();
    // Every change reached the file, or was dropped with its block.
    if (first_error == kOk && (write || drop)) changed_ = false;
    return first_error;
}

int DatabaseCache::CloseCache(bool write) {
    int rc = FlushCache(write, true);
    record_images_.Release();
    block_copies_.Release();
    peek_ring_.reset();
    peek_missed_.clear();
    peek_missed_.shrink_to_fit();
    peek_misses_ = 0;
    table_.reset();
    capacity_ = 0;
    CloseFileView();
    changed_ = false;
    return rc;
}

// ---- node flags ----------------------------------------------------------------------------

void PinBlock(uint8_t* block) {
    if (block) ++CacheNode::OfBytes(block)->pins;
}

void UnpinBlock(uint8_t* block) {
    if (!block) return;
    CacheNode* node = CacheNode::OfBytes(block);
    if (node->pins > 0) --node->pins;
}

void MarkBlockDirty(uint8_t* block) {
    if (block) CacheNode::OfBytes(block)->MarkDirty();
}

void KeepBlock(uint8_t* block) {
    if (block) CacheNode::OfBytes(block)->kept = 1;
}

void ReleaseKeep(uint8_t* block) {
    if (block) CacheNode::OfBytes(block)->kept = 0;
}

// The test-support functions (testing/block_cache_testing.h).

int32_t TableCapacity(const DatabaseCache& cache) {
    return cache.capacity_;
}

const CacheNode* CachedNode(const DatabaseCache& cache, int32_t position) {
    int32_t index = position / cache.BlockSize();
    return index < cache.capacity_ ? cache.table_[index] : nullptr;
}

const BlockCopies& EvictedCopies(const DatabaseCache& cache) {
    return cache.block_copies_;
}

void LimitBlockCopies(DatabaseCache& cache, int64_t bytes) {
    cache.block_copies_.SetLimitBytes(bytes);
}

}  // namespace symstore
