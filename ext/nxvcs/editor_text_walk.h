// The template body of WalkReadCursorLine (editor_text.h).
#pragma once

#include <string>

#include "api/nxapi.h"

namespace nxvcs {

// A line ends in the piece at hand when the piece's last byte is the last line-end character.
// With no line-end text, or for an empty piece, the read cursor is put at the piece's end and
// the editor's line-end test decides. A line that goes on in the next block is followed there;
// the walk ends when the read cursor cannot move on (the last line without line end).
template <typename Sink>
void WalkReadCursorLine(const std::string& line_end, Sink&& sink) {
    // Bounded: a line cannot have more pieces than the buffer has bytes, but a faulty read
    // cursor must not keep the walk going for ever.
    for (int pieces = 0; pieces < (1 << 30); ++pieces) {
        const uint8_t* current = nullptr;
        const uint8_t* line_start = nullptr;
        const uint8_t* end = nullptr;
        int32_t line_number = 0;
        NXPOSGETLINEPOINTERS(&current, &line_start, &end, &line_number);
        if (current == nullptr || end == nullptr || end < current) return;
        bool ended;
        if (line_end.empty() || end == current) {
            NXPOSSETPOINTER(end);
            ended = NXPOSISEOL(0, 1) != 0;
        } else {
            ended = end[-1] == static_cast<uint8_t>(line_end.back());
        }
        sink(current, static_cast<size_t>(end - current));
        if (ended) return;
        if (NXPOSRELPGOTO(end) != 0) return;
    }
}

}  // namespace nxvcs
