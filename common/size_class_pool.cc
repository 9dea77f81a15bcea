#include "common/size_class_pool.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kFreeBit = 1;
// The size word of the sentinels and of the word behind the last carved block: looks like a
// block in use, so no merge ever crosses it.
constexpr uint32_t kSentinel = 4;

// Chunk layout offsets (see the header).
constexpr size_t kChunkLinkAt = 0;
constexpr size_t kChunkUsedAt = 8;
constexpr size_t kChunkFrontSentinelAt = 24;
constexpr size_t kChunkBlocksAt = 28;
constexpr size_t kChunkExtra = 32;

inline uint32_t Word(const char* at) {
    uint32_t w;
    std::memcpy(&w, at, 4);
    return w;
}
inline void SetWord(char* at, uint32_t w) { std::memcpy(at, &w, 4); }

inline RingNode* NodeOf(char* header) { return reinterpret_cast<RingNode*>(header + 4); }
inline char* HeaderOf(RingNode* node) { return reinterpret_cast<char*>(node) - 4; }

inline char* NextChunk(const char* chunk) {
    char* next;
    std::memcpy(&next, chunk + kChunkLinkAt, sizeof next);
    return next;
}

}  // namespace

bool SizeClassPool::SetUp() {
    shift_ = __builtin_ctz(uint32_t(granularity_));
    class_count_ = (max_block_ - min_block_) / granularity_ + 1;
    bitmap_words_ = (class_count_ + kBitsPerWord - 1) / kBitsPerWord;
    // One C-heap block holds the ring heads and the bitmap.
    void* mem = std::calloc(1, size_t(class_count_) * sizeof(RingNode*) +
                                   size_t(bitmap_words_) * sizeof(uint64_t));
    if (!mem) {
        class_count_ = 0;
        return false;
    }
    rings_ = static_cast<RingNode**>(mem);
    bitmap_ = reinterpret_cast<uint64_t*>(rings_ + class_count_);
    return true;
}

void SizeClassPool::LinkFreeBlock(char* header, uint32_t size) {
    SetWord(header, size | kFreeBit);
    SetWord(header + size - 4, size);
    const int32_t c = ClassOf(size);
    PushRingNode(&rings_[c], NodeOf(header));
    bitmap_[c / kBitsPerWord] |= uint64_t(1) << (c % kBitsPerWord);
}

void SizeClassPool::UnlinkFreeBlock(char* header, uint32_t size) {
    SetWord(header, size);
    const int32_t c = ClassOf(size);
    UnlinkRingNode(&rings_[c], NodeOf(header));
    if (!rings_[c]) bitmap_[c / kBitsPerWord] &= ~(uint64_t(1) << (c % kBitsPerWord));
}

void* SizeClassPool::Alloc(size_t size) {
    assert(size <= size_t(MaxRequest()));
    uint32_t need = uint32_t(size) + kOverhead;
    if (need < uint32_t(min_block_)) need = uint32_t(min_block_);
    need = (need + uint32_t(granularity_) - 1) & ~uint32_t(granularity_ - 1);
    if (!rings_ && !SetUp()) return nullptr;

    // The first set bit at or above the request's class names the best-fitting ring.
    const int32_t c = ClassOf(need);
    int32_t w = c / kBitsPerWord;
    uint64_t bits = bitmap_[w] & (~uint64_t(0) << (c % kBitsPerWord));
    while (!bits) {
        if (++w == bitmap_words_) return Carve(need);
        bits = bitmap_[w];
    }
    const int32_t found = w * kBitsPerWord + __builtin_ctzll(bits);
    char* header = HeaderOf(rings_[found]);
    const uint32_t have = uint32_t(min_block_) + (uint32_t(found) << shift_);
    UnlinkFreeBlock(header, have);
    if (have - need >= uint32_t(min_block_)) {
        SetWord(header, need);
        SetWord(header + need - 4, need);
        LinkFreeBlock(header + need, have - need);
    }
    return header + 4;
}

void* SizeClassPool::Carve(uint32_t need) {
    if (!chunk_ || size_t(chunk_end_ - chunk_next_) < need) {
        if (!NewChunk()) return nullptr;
    }
    char* header = chunk_next_;
    SetWord(header, need);
    SetWord(header + need - 4, need);
    SetWord(header + need, kSentinel);
    chunk_next_ += need;
    return header + 4;
}

bool SizeClassPool::NewChunk() {
    char* raw = static_cast<char*>(std::malloc(size_t(chunk_size_) + kChunkExtra));
    if (!raw) return false;
    if (chunk_) {
        // Retire the current chunk: a rest that can be a block becomes a free one.
        const uint32_t rest = uint32_t(chunk_end_ - chunk_next_);
        if (rest >= uint32_t(min_block_)) {
            LinkFreeBlock(chunk_next_, rest);
            chunk_next_ = chunk_end_;
        }
        SetWord(chunk_ + kChunkUsedAt, uint32_t(chunk_next_ - (chunk_ + kChunkBlocksAt)));
    }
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

void SizeClassPool::Free(void* block) {
    char* header = static_cast<char*>(block) - 4;
    uint32_t size = Word(header);
    assert(!(size & kFreeBit) && "block freed twice");
    const uint32_t max = uint32_t(max_block_);

    const uint32_t next = Word(header + size);
    if ((next & kFreeBit) && size + (next - kFreeBit) <= max) {
        UnlinkFreeBlock(header + size, next - kFreeBit);
        size += next - kFreeBit;
    }
    // The word in front of the header is the previous block's trailer (or a sentinel).
    const uint32_t prev_size = Word(header - 4);
    char* prev = header - prev_size;
    const uint32_t prev_header = Word(prev);
    if ((prev_header & kFreeBit) && size + prev_size <= max) {
        UnlinkFreeBlock(prev, prev_size);
        header = prev;
        size += prev_size;
    }
    LinkFreeBlock(header, size);
}

void SizeClassPool::ReleaseChunks() {
    for (char* c = chunk_; c;) {
        char* next = NextChunk(c);
        std::free(c);
        c = next;
    }
    std::free(rings_);
    rings_ = nullptr;
    bitmap_ = nullptr;
    class_count_ = 0;
    bitmap_words_ = 0;
    chunk_ = chunk_next_ = chunk_end_ = nullptr;
}

int SizeClassPool::ChunkCount() const {
    int n = 0;
    for (const char* c = chunk_; c; c = NextChunk(c)) ++n;
    return n;
}

int SizeClassPool::CountFree(int32_t block_size) const {
    if (!rings_ || block_size < min_block_ || block_size > max_block_) return 0;
    RingNode* head = rings_[ClassOf(uint32_t(block_size))];
    if (!head) return 0;
    int n = 0;
    const RingNode* node = head;
    do {
        ++n;
        node = node->next;
    } while (node != head);
    return n;
}

bool SizeClassPool::CheckInvariants() const {
    if (!rings_) return chunk_ == nullptr;
    // Every free block met in the chunks must be in its ring; count them against the rings.
    long free_in_chunks = 0;
    for (const char* c = chunk_; c; c = NextChunk(c)) {
        const char* begin = c + kChunkBlocksAt;
        const char* end = c == chunk_ ? chunk_next_ : begin + Word(c + kChunkUsedAt);
        if (Word(c + kChunkFrontSentinelAt) != kSentinel) return false;
        if (Word(begin + chunk_size_) != kSentinel) return false;
        for (const char* h = begin; h < end;) {
            const uint32_t word = Word(h);
            const uint32_t size = word & ~kFreeBit;
            if (size < uint32_t(min_block_) || size > uint32_t(max_block_)) return false;
            if (size % uint32_t(granularity_) != 0 || h + size > end) return false;
            if (Word(h + size - 4) != size) return false;
            if (reinterpret_cast<uintptr_t>(h + 4) % 16 != 0) return false;
            if (word & kFreeBit) {
                ++free_in_chunks;
                // Its ring must hold it.
                const RingNode* head = rings_[ClassOf(size)];
                const RingNode* node = head;
                bool found = false;
                if (head) do {
                        if (node == reinterpret_cast<const RingNode*>(h + 4)) found = true;
                        node = node->next;
                    } while (node != head && !found);
                if (!found) return false;
            }
            h += size;
        }
        if (Word(end) != kSentinel) return false;
    }
    long free_in_rings = 0;
    for (int32_t k = 0; k < class_count_; ++k) {
        const bool bit = (bitmap_[k / kBitsPerWord] >> (k % kBitsPerWord)) & 1;
        if (bit != (rings_[k] != nullptr)) return false;
        if (!rings_[k]) continue;
        const uint32_t size = uint32_t(min_block_) + (uint32_t(k) << shift_);
        const RingNode* node = rings_[k];
        do {
            if (node->next->prev != node) return false;
            if (Word(reinterpret_cast<const char*>(node) - 4) != (size | kFreeBit)) return false;
            ++free_in_rings;
            node = node->next;
        } while (node != rings_[k]);
    }
    return free_in_rings == free_in_chunks;
}
