// What the user sees of a difference: the two buffers aligned line for line by padding lines
// ("Imaginary Buffer Line", flag 0x200000) inserted where a side lacks a line, lines of one
// side only or of a changed block flagged 0x800, changed pairs shown side by side flagged 0x400
// with character colors that the display fetches through a line-color callback. The colors
// follow the user's edits through the buffers' line callbacks.
#pragma once

#include <cstdint>
#include <vector>

#include "ext/nxvcs/difference/buffer_pair_map.h"
#include "ext/nxvcs/difference/color_info_store.h"
#include "ext/nxvcs/difference/line_equality.h"

namespace nxvcs {

inline constexpr char kPaddingLineText[] = "Imaginary Buffer Line";

class DifferenceColoring {
  public:
    // Each buffer's partner is the other's window; each buffer's color node holds at least its
    // line count plus 2 entries (made, with its callbacks, when new). The current view is kept.
    void PairBuffers(int32_t view_a, int32_t view_b);
    // Applies rows 1 .. row_count - 1 (difference_rows.h) to the two buffers: padding lines,
    // flags, and colors of changed pairs. `options` are word-difference options (0 from a line
    // difference): a changed pair equal under them is left as it is. The current view is kept.
    void ColorAndAlign(const std::vector<int32_t>& rows, int32_t row_count, int32_t view_a,
                       int32_t view_b, int32_t gauge, uint32_t options, LineComparer& comparer);
    // Stores a line's color block, making the buffer's node (with its callbacks) when new.
    void SetLineColorInfo(int32_t buffer_id, int32_t line, std::vector<uint8_t> block,
                          int32_t length);

    void SetIntraLineColoring(bool on, int32_t buffer_id);
    void SetTextChangeCallback(bool on, int32_t buffer_id);
    void ClearAllColorInfo(int32_t buffer_id);
    void FreeAllColorInfo(int32_t buffer_id);
    // Frees every node (library end); the editor drops the library's callbacks itself.
    void Release();

    // The callbacks' work.
    void ServeLineColors(int32_t buffer_id, int32_t line, uint8_t* colors, int32_t length);
    void LinesInserted(int32_t buffer_id, int32_t line, int32_t count);
    void LinesDeleted(int32_t buffer_id, int32_t line, int32_t count);
    void TextChanged(int32_t buffer_id, int32_t window_id, int32_t start, int32_t end,
                     bool difference_done);

    const ColorInfoStore& store() const { return store_; }

  private:
    // The test-support header (testing/difference_coloring_testing.h) reads the pairs.
    friend int32_t PartnerOf(const DifferenceColoring& coloring, int32_t buffer_id);

    void NodeMade(int32_t buffer_id);

    ColorInfoStore store_;
    BufferPairMap pairs_;
    bool text_change_registered_ = false;
};

}  // namespace nxvcs
