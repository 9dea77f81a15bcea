// LinePosition: the storage part of a place in a buffer; views and selection ends of the
// editing layer carry these fields under the same names.
//
//   block        index of the block holding the line's first piece
//   line_offset  byte offset of that piece's text within the block's text
//   line_index   the piece's entry number, negated (0, -1, -2, ...)
//   block_base   buffer byte offset of the block's first byte (-1 for the first block, whose
//                first byte is line 0's)
//   line_number  0 for line 0; -1 when not known
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct LinePosition {
    int32_t block = -1;
    int32_t line_offset = 0;
    int32_t line_index = 0;
    int64_t block_base = -1;
    int32_t line_number = 0;
};

}  // namespace engine
