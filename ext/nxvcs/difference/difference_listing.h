// The listing of a difference: a temporary buffer in the editor's hidden view (or, when the
// editor keeps none, in a view of its own in the current window) that shows A's
// lines in order, with B's lines that A lacks marked "+", A's lines that B lacks marked "-",
// and paired lines unmarked. Within a changed stretch B's lines come first, then A's.
// A "-" line carries the line flag 0x400, a "+" line 0x800, an unmarked line neither.
#pragma once

#include <cstdint>
#include <vector>

#include "ext/nxvcs/editor_text.h"

namespace nxvcs {

enum class ListingMark { kPaired, kOnlyB, kOnlyA };

struct ListingLine {
    ListingMark mark;
    int32_t line;  // in A's buffer for kPaired and kOnlyA, in B's for kOnlyB
};

// The listing's lines from a match table over A's lines offset_a + 1 .. offset_a + count_a
// (entry offset_a + count_a + 1 being the sentinel pairing) and B's lines from offset_b + 1.
std::vector<ListingLine> PlanListing(const std::vector<int32_t>& match, int32_t offset_a,
                                     int32_t count_a, int32_t offset_b);

// The listing buffer in its output view while a difference runs.
class ListingBuffer {
  public:
    // Makes a temporary buffer named `name` the hidden view's buffer (remembering the buffer it
    // showed); when the hidden view is no view, opens the buffer in a new view of the current
    // window. Stores its buffer id in the value cell `id_variable`. The current view is restored.
    void Create(const char* name, int32_t id_variable);
    // Writes the planned lines: the marker and the line's text, each inserted at the end.
    // Unmarked A lines lose their difference flags in A. The gauge shows the progress over A's
    // lines. The current view is restored.
    void Write(const std::vector<ListingLine>& plan, int32_t view_a, int32_t view_b,
               int32_t offset_a, int32_t count_a, Gauge& gauge);
    // Puts the listing's cursor on its first line and gives the hidden view back its buffer.
    // The buffer's modified flag is kept.
    void Finish();
    void Release();

  private:
    bool created_ = false;
    int32_t output_view_ = kHiddenView;
    std::vector<char> saved_buffer_name_;  // empty when the listing has a view of its own
    Bytes line_;
};

}  // namespace nxvcs
