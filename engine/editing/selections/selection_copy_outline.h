// The outline (selective display) flags of lines a copy lands: copied lines keep their levels
// relative to one another, but the copy as a whole takes the level of the place it lands in,
// so that it shows or hides with the outline part around the cursor.
//
// Flags: a line's level is the bits 0x1f8000, 0x1000 hides it, 0x2000 and 0x4000 mark an
// expanded or collapsed heading (line_primitives.h). Landing after a collapsed heading makes
// the copy hidden children one level below it; after an expanded heading, shown children;
// after a hidden line, hidden lines of the following line's part when that one is hidden too,
// else lines at the following line's level; after any other line, lines at its level. Copied
// into a buffer part without outline flags, the whole lines of a character selection lose
// theirs.
//
// A "true" character selection is one that does not merely run from column 0 of one line to
// column 0 of a later one (non-inclusive): its first and last lines are parts of lines, which
// take the flags of the lines they land in, so only its whole lines are looked at.
#pragma once

#include <cstdint>

#include "engine/editing/position_record.h"
#include "engine/editing/selections/selections.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct CopyOutline {
    uint32_t cursor_flags = 0;     // outline bits of the cursor's line
    uint32_t following_flags = 0;  // flags of the line after it (read when the cursor's has bits)
    uint32_t source_flags = 0;     // flags of the selection's begin line
    bool true_character = false;
    bool source_has_bits = false;  // whole source lines carry outline bits
};

// Read before a line or character copy, from the prepared context.
CopyOutline ReadCopyOutline(const SelectionOpContext& op);
// Applied after the copy to the lines the selection now marks. 0 or a line-edit error.
int FixCopiedOutline(const CopyOutline& outline, PositionRecord* begin);

}  // namespace engine
