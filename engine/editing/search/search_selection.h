// The selected text a search with 'M' stays inside: the active selection when it is shown in
// the searched buffer. Candidates are judged by where they lie against it, by buffer byte
// offsets for the lines and the ends of a character selection and by display columns for a
// block selection; a candidate before the selection in the search direction is passed over,
// one beyond it ends the search.
#pragma once

#include <cstdint>

#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

enum class SelectionPlace { kInside, kOutside, kBefore, kBeyond };

class SearchSelection {
  public:
    // Takes the active selection when it is shown in the view's buffer. False when there is
    // none (the search then drops 'M'). A block selection whose last column lies left of its
    // first gives *status -3022 "String not found".
    bool Prepare(const PositionRecord* view, int32_t direction, int* status);

    // Where the candidate of `length` bytes under the read cursor lies, in the search
    // direction: kBefore (not reached yet), kInside, kOutside (on a selected line but outside a
    // block selection's columns), or kBeyond.
    SelectionPlace Place(int32_t length) const;

    // True once a scan in the search direction at the buffer offset can find no candidate
    // inside any more; `reach` is the most bytes a candidate can extend past its start.
    bool Left(int64_t offset, int64_t reach) const;

    int32_t block_first_column() const { return block_first_; }
    int32_t block_last_column() const { return block_last_; }

  private:
    uint8_t type_ = 0;
    int32_t direction_ = 1;
    int64_t first_line_ = 0;   // buffer offset of the first selected line's start
    int64_t last_line_ = 0;    // ... of the last selected line's start
    int64_t past_lines_ = 0;   // ... just past the last selected line and its line end
    int64_t first_byte_ = 0;   // character selection: first selected byte in the first line
    int64_t last_byte_ = 0;    // ... last selected byte in the last line (inclusive)
    int32_t block_first_ = 0;  // block selection: 1-based display columns, inclusive
    int32_t block_last_ = 0;
};

}  // namespace engine
