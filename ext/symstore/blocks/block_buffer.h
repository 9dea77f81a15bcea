// The bytes of one block on the heap, as the block cache's nodes and the block copies beside
// them hold them: the block's S bytes with room in front for the cache node using them, so that
// block bytes handed out by the cache lead back to their node (CacheNode::OfBytes). A buffer
// moves between a node and the copies by exchanging pointers: an evicted block becomes a copy,
// and a copy becomes a cached block again, without its bytes being copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace symstore::block_buffer {

// Room in front of the bytes: a pointer, and the bytes stay 16-byte aligned.
inline constexpr size_t kFrontBytes = 16;

// A buffer for a block of `block_size` bytes (their contents undefined), or null when memory
// cannot be had.
inline uint8_t* New(int32_t block_size) {
    auto* memory = static_cast<uint8_t*>(
        ::operator new(kFrontBytes + static_cast<size_t>(block_size), std::nothrow));
    if (!memory) return nullptr;
    std::memset(memory, 0, kFrontBytes);
    return memory + kFrontBytes;
}

// Frees a buffer New gave (null is ignored).
inline void Delete(uint8_t* bytes) {
    if (bytes) ::operator delete(bytes - kFrontBytes);
}

// The pointer kept in front of the buffer's bytes (null until set).
inline void* Owner(const uint8_t* bytes) {
    void* owner;
    std::memcpy(&owner, bytes - kFrontBytes, sizeof owner);
    return owner;
}
inline void SetOwner(uint8_t* bytes, void* owner) {
    std::memcpy(bytes - kFrontBytes, &owner, sizeof owner);
}

}  // namespace symstore::block_buffer
