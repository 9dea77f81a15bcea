// The painter's state for one compare-and-paint of a window (compare_paint.cc and its helpers):
// which rows had their tail filled, their list picture drawn and their whole image painted in
// this pass, and which row carries the row frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/display/painting/paint_target.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct PaintPass {
    PaintPass(EditScreen* s, PaintTarget& t)
        : screen(s), target(t), tail_painted(size_t(std::max(s->row_count, 0))),
          picture_drawn(tail_painted.size()), painted(tail_painted.size()) {}

    EditScreen* screen;
    PaintTarget& target;
    std::vector<uint8_t> tail_painted;   // the area right of the text was filled
    std::vector<uint8_t> picture_drawn;  // the picture-list picture was drawn
    std::vector<uint8_t> painted;        // some of the row was drawn
    int32_t framed_row = -1;             // the flagged row that carries the frame
    bool any_changed = false;            // a row's frame flag changed
};

inline ScreenLine& NewImage(EditScreen* screen, int32_t row) {
    return screen->new_rows.get()[row];
}
inline ScreenLine& PreviousImage(EditScreen* screen, int32_t row) {
    return screen->previous_rows.get()[row];
}

// List views with column stops and column lines between the columns.
inline bool HasColumnLines(const EditScreen& s) {
    return s.column_stops && (s.column_flags & 0x1) == 0;
}

}  // namespace engine
