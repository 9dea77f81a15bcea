// For each compared buffer, the window id of its partner's window, indexed by buffer id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nxvcs {

class BufferPairMap {
  public:
    BufferPairMap() : partners_(kInitialCapacity, 0) {}
    // Grows to at least twice the highest index asked for, or that index plus 2.
    void Set(int32_t buffer_id, int32_t partner_window);
    int32_t PartnerOf(int32_t buffer_id) const;
    // Never grows the map, so it cannot fail.
    void Clear(int32_t buffer_id);

  private:
    static constexpr size_t kInitialCapacity = 20;
    std::vector<int32_t> partners_;
};

}  // namespace nxvcs
