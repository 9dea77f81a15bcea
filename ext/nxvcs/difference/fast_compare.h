// A byte comparison of two buffers from given offsets to their ends, read in place through the
// read cursor, switching between the two buffers with two saved cursors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nxvcs {

class FastComparer {
  public:
    // 0 when the bytes of view A from offset_a to its end equal those of view B from offset_b
    // to its end (line-end bytes counted), else 1. An offset outside its buffer gives 1. The
    // current view is restored.
    int Compare(int32_t view_a, int32_t offset_a, int32_t view_b, int32_t offset_b);

  private:
    bool PlaceAt(int32_t view, int32_t offset, std::vector<uint8_t>& saved);
    // Up to `limit` bytes at the saved cursor, copied out, the cursor not moved.
    void Peek(std::vector<uint8_t>& saved, size_t limit, std::vector<uint8_t>& out);
    // Moves the saved cursor `count` bytes on; false at the buffer's end.
    bool Advance(std::vector<uint8_t>& saved, size_t count);

    // The two saved read cursors, allocated on first use and kept.
    std::vector<uint8_t> cursor_a_, cursor_b_;
};

}  // namespace nxvcs
