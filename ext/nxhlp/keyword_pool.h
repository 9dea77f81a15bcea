// KeywordPool: a bump allocator over a list of blocks, from which the keyword table carves its
// entries and texts; everything is released at once.
#pragma once

#include <cstddef>
#include <vector>

namespace nxhlp {

class KeywordPool {
  public:
    static constexpr size_t kBlockBytes = 12000;

    KeywordPool() = default;
    KeywordPool(const KeywordPool&) = delete;
    KeywordPool& operator=(const KeywordPool&) = delete;
    ~KeywordPool() { Clear(); }

    // `bytes` of pool memory, or null when memory runs out. A request is cut from the current
    // block when it fits strictly; a request larger than a block gets a block of its own and
    // the current block stays current; otherwise a fresh block becomes current.
    void* Take(size_t bytes);
    // Releases every block.
    void Clear();

  private:
    std::vector<char*> blocks_;
    char* next_ = nullptr;  // next free byte of the current block
    char* end_ = nullptr;   // end of the current block
};

}  // namespace nxhlp
