/*
 * Does the pool's slower work: setting up its tables, carving blocks from the current chunk,
 * taking chunks from the C heap and merging held blocks. Alloc comes here when the tables do not
 * exist yet or no free list can serve a request; Carve then tries the chunk's unused end, a flush
 * of the quick lists and a new chunk, in that order. Merging reads the word behind a block without
 * a bounds check, so each step must leave a sentinel behind the last carved block. The
 * test-support functions walk the same chunks and lists.
 */
#include "common/size_class_pool.h"

#include <cstdlib>
#include <cstring>

namespace common {

namespace {

// The size word of the sentinels and of the word behind the last carved block: looks like a
// block in use, so no merge ever crosses it.
constexpr uint32_t kSentinel = 4;

// Chunk layout offsets (see the header).
constexpr size_t kChunkLinkAt = 0;
constexpr size_t kChunkUsedAt = 8;
constexpr size_t kChunkFrontSentinelAt = 24;
constexpr size_t kChunkBlocksAt = 28;
// The 28 bytes in front of the blocks plus the 4-byte sentinel behind them.
constexpr size_t kChunkExtra = 32;

char* NextChunk(const char* chunk) {
    char* next;
    std::memcpy(&next, chunk + kChunkLinkAt, sizeof next);
    return next;
}

}  // namespace

bool SizeClassPool::SetUp() {
    shift_ = uint32_t(__builtin_ctz(uint32_t(granularity_)));
    // With blocks of 32 to 1024 bytes in steps of 16 this gives 63 classes, which fit one bitmap
    // word.
    class_count_ = (max_block_ - min_block_) / granularity_ + 1;
    bitmap_words_ = (class_count_ + kBitsPerWord - 1) / kBitsPerWord;
    // One C-heap block holds the list heads, the quick-list heads, the bitmap and the counts.
    void* mem = std::calloc(1, 2 * size_t(class_count_) * sizeof(FreeLinks*) +
                                   size_t(bitmap_words_) * sizeof(uint64_t) +
                                   size_t(class_count_) * sizeof(int32_t));
    // heads_ is still null here, so the next Alloc tries the setup again.
    if (!mem) {
        class_count_ = 0;
        bitmap_words_ = 0;
        return false;
    }
    // The 8-byte arrays come first and the 4-byte counts last, so each part is aligned without
    // padding.
    heads_ = static_cast<FreeLinks**>(mem);
    quick_ = heads_ + class_count_;
    bitmap_ = reinterpret_cast<uint64_t*>(quick_ + class_count_);
    quick_count_ = reinterpret_cast<int32_t*>(bitmap_ + bitmap_words_);
    return true;
}

void* SizeClassPool::Carve(uint32_t need) {
    if (!chunk_ || size_t(chunk_end_ - chunk_next_) < need) {
        // Blocks held back merge before the pool takes another chunk, so that holding them
        // never makes the pool grow; the request then tries the lists again.
        if (HoldsQuickBlocks()) {
            FlushQuickLists();
            // Alloc adds the overhead back and arrives at the same block size: 48 goes in as 40
            // and becomes 48 again. The quick lists are now empty, so a second Carve cannot take
            // this branch.
            return Alloc(need - uint32_t(kOverhead));
        }
        if (!NewChunk()) return nullptr;
    }
    char* header = chunk_next_;
    // The sentinel being overwritten may say that the block before it is free; losing that bit
    // would stop a later free from merging backwards.
    SetWord(header, need | (Word(header) & kPrevFreeBit));
    SetWord(header + need, kSentinel);
    chunk_next_ += need;
    return header + 4;
}

// The allocation comes first, so a failure leaves the current chunk as it was.
bool SizeClassPool::NewChunk() {
    char* raw = static_cast<char*>(std::malloc(size_t(chunk_size_) + kChunkExtra));
    if (!raw) return false;
    if (chunk_) {
        // Retire the current chunk: a rest that can be a block becomes a free one.
        const uint32_t rest = uint32_t(chunk_end_ - chunk_next_);
        if (rest >= uint32_t(min_block_)) {
            LinkFreeBlock(chunk_next_, rest, Word(chunk_next_) & kPrevFreeBit);
            // The rest now ends at the chunk's end, so the sentinel there becomes 6 to show a free
            // block before it.
            SetWord(chunk_end_, kSentinel | kPrevFreeBit);
            chunk_next_ = chunk_end_;
        }
        // A rest too small for a block is left out of this count, and CheckInvariants stops its
        // walk there.
        SetWord(chunk_ + kChunkUsedAt, uint32_t(chunk_next_ - (chunk_ + kChunkBlocksAt)));
    }
    // The first chunk stores a null link, which ends the chain.
    std::memcpy(raw + kChunkLinkAt, &chunk_, sizeof chunk_);
    SetWord(raw + kChunkUsedAt, 0);
    SetWord(raw + kChunkFrontSentinelAt, kSentinel);
    chunk_ = raw;
    chunk_next_ = raw + kChunkBlocksAt;
    chunk_end_ = chunk_next_ + chunk_size_;
    SetWord(chunk_next_, kSentinel);
    SetWord(chunk_end_, kSentinel);
    return true;
}

bool SizeClassPool::HoldsQuickBlocks() const {
    for (int32_t k = 0; k < class_count_; ++k) {
        if (quick_[k]) return true;
    }
    return false;
}

void SizeClassPool::FlushQuickLists() {
    for (int32_t k = 0; heads_ && k < class_count_; ++k) {
        while (FreeLinks* held = quick_[k]) {
            // The link must be read before the merge, which writes free-list links over the same
            // bytes.
            quick_[k] = held->next;
            if (CountsHeld()) --quick_count_[k];
            char* header = HeaderOf(held);
            // The header is read only now because merging an earlier held block may have set this
            // one's previous-free bit.
            MergeAndLink(header, Word(header) & ~kQuickBit);
        }
    }
}

// The test-support functions (testing/size_class_pool_testing.h).

void ReleaseChunks(SizeClassPool& pool) {
    for (char* c = pool.chunk_; c;) {
        // The link lies inside the chunk, so it is read before the chunk is freed.
        char* next = NextChunk(c);
        std::free(c);
        c = next;
    }
    // This one block also holds the quick lists, the bitmap and the counts. With the pointers
    // null, a later Alloc sets the pool up afresh.
    std::free(pool.heads_);
    pool.heads_ = nullptr;
    pool.quick_ = nullptr;
    pool.quick_count_ = nullptr;
    pool.bitmap_ = nullptr;
    pool.class_count_ = 0;
    pool.bitmap_words_ = 0;
    pool.chunk_ = pool.chunk_next_ = pool.chunk_end_ = nullptr;
}

int ChunkCount(const SizeClassPool& pool) {
    int n = 0;
    for (const char* c = pool.chunk_; c; c = NextChunk(c)) ++n;
    return n;
}

// Counts blocks by full size, overhead included, and leaves out those in quick lists. A size
// between two classes counts as the lower one: with a minimum of 32 and steps of 16, 40 is looked
// up as 32.
int CountFree(const SizeClassPool& pool, int32_t block_size) {
    using Links = SizeClassPool::FreeLinks;
    if (!pool.heads_ || block_size < pool.min_block_ || block_size > pool.max_block_) return 0;
    int n = 0;
    for (const Links* l = pool.heads_[pool.ClassOf(uint32_t(block_size))]; l; l = l->next) ++n;
    return n;
}

// Walks the blocks of each chunk first, then the lists, and compares the totals. Searching a list
// for each free or held block makes it slow on large pools.
bool CheckInvariants(const SizeClassPool& pool) {
    using Pool = SizeClassPool;
    using Links = Pool::FreeLinks;
    constexpr auto Word = &Pool::Word;
    if (!pool.heads_) return pool.chunk_ == nullptr;
    // Every free block met in the chunks must be on its list; count them against the lists.
    long free_in_chunks = 0;
    long quick_in_chunks = 0;
    for (const char* c = pool.chunk_; c; c = NextChunk(c)) {
        const char* begin = c + kChunkBlocksAt;
        const char* end = c == pool.chunk_ ? pool.chunk_next_ : begin + Word(c + kChunkUsedAt);
        // Retiring a chunk may have set the previous-free bit here, so both 4 and 6 pass.
        if ((Word(begin + pool.chunk_size_) & ~Pool::kPrevFreeBit) != kSentinel) return false;
        bool prev_free = false;
        for (const char* h = begin; h < end;) {
            const uint32_t word = Word(h);
            const uint32_t size = word & ~Pool::kFlagBits;
            if (size < uint32_t(pool.min_block_) || size > uint32_t(pool.max_block_)) return false;
            if (size % uint32_t(pool.granularity_) != 0 || h + size > end) return false;
            if (bool(word & Pool::kPrevFreeBit) != prev_free) return false;
            if (reinterpret_cast<uintptr_t>(h + 4) % 16 != 0) return false;
            if ((word & Pool::kFreeBit) && (word & Pool::kQuickBit)) return false;
            if (word & Pool::kQuickBit) {
                ++quick_in_chunks;
                bool found = false;
                for (const Links* l = pool.quick_[pool.ClassOf(size)]; l && !found; l = l->next) {
                    found = l == reinterpret_cast<const Links*>(h + 4);
                }
                if (!found) return false;
            }
            // A held block counts as in use, so the block behind it must not have its
            // previous-free bit set.
            prev_free = word & Pool::kFreeBit;
            if (prev_free) {
                ++free_in_chunks;
                if (Word(h + size - 4) != size) return false;
                bool found = false;
                for (const Links* l = pool.heads_[pool.ClassOf(size)]; l && !found; l = l->next) {
                    found = l == reinterpret_cast<const Links*>(h + 4);
                }
                if (!found) return false;
            }
            h += size;
        }
        const uint32_t tail = Word(end);
        if ((tail & ~Pool::kPrevFreeBit) != kSentinel ||
            bool(tail & Pool::kPrevFreeBit) != prev_free) {
            return false;
        }
    }
    long free_in_lists = 0;
    for (int32_t k = 0; k < pool.class_count_; ++k) {
        const bool bit = (pool.bitmap_[k / Pool::kBitsPerWord] >> (k % Pool::kBitsPerWord)) & 1;
        if (bit != (pool.heads_[k] != nullptr)) return false;
        const uint32_t size = uint32_t(pool.min_block_) + (uint32_t(k) << pool.shift_);
        const Links* prev = nullptr;
        for (const Links* l = pool.heads_[k]; l; prev = l, l = l->next) {
            if (l->prev != prev) return false;
            const uint32_t word = Word(reinterpret_cast<const char*>(l) - 4);
            // Only the previous-free bit may vary; a wrong size or a quick bit on a listed block
            // fails.
            if ((word & ~Pool::kPrevFreeBit) != (size | Pool::kFreeBit)) return false;
            ++free_in_lists;
        }
    }
    long quick_in_lists = 0;
    for (int32_t k = 0; k < pool.class_count_; ++k) {
        int32_t n = 0;
        for (const Links* l = pool.quick_[k]; l; l = l->next) ++n;
        if (pool.CountsHeld() && (n != pool.quick_count_[k] || n > pool.quick_limit_)) return false;
        quick_in_lists += n;
    }
    // Each free or held block in the chunks was found on its list, so equal totals rule out extra
    // list entries.
    return free_in_lists == free_in_chunks && quick_in_lists == quick_in_chunks;
}

}  // namespace common
