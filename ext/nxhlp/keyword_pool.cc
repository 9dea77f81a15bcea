/*
 * Cuts pointer-aligned pieces from large blocks and opens a new block when the current one lacks
 * room. Pieces are not freed singly and stay valid until Clear.
 */
#include "ext/nxhlp/keyword_pool.h"

#include <new>

namespace nxhlp {

void* KeywordPool::Take(size_t bytes) {
    // Rounding keeps next_ aligned for the following piece: with 8-byte pointers, 25 becomes 32.
    bytes = (bytes + alignof(void*) - 1) & ~(alignof(void*) - 1);
    if (next_ != nullptr && bytes < static_cast<size_t>(end_ - next_)) {
        void* taken = next_;
        next_ += bytes;
        return taken;
    }
    const bool first = blocks_.empty();
    const size_t size = bytes > kBlockBytes ? bytes : kBlockBytes;
    char* block = new (std::nothrow) char[size];
    if (block == nullptr) return nullptr;
    blocks_.push_back(block);
    // A large request's own block leaves the current block current (except for the first).
    if (bytes > kBlockBytes && !first) return block;
    // After an oversized first request next_ equals end_, so the next request opens a fresh block.
    next_ = block + bytes;
    end_ = block + size;
    return block;
}

void KeywordPool::Clear() {
    for (char* block : blocks_) delete[] block;
    blocks_.clear();
    next_ = end_ = nullptr;
}

}  // namespace nxhlp
