// The word walk over a buffer's text: reads through the read cursor from a column of a line,
// to the end of that line, to a column further on, or to the end of the buffer.
//
// Columns here are physical (bytes from the line's start); the built-ins turn display columns
// into physical ones before they call in.
#pragma once

#include <cstdint>
#include <string>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

class BlockCache;
struct SpellChecker;
struct TextStore;

// The range of a walk after its start column.
inline constexpr int64_t kSpellToLineEnd = -1;    // to the end of the start line
inline constexpr int64_t kSpellToBufferEnd = -2;  // (or any count below -1) to the buffer's end

struct SpellBufferStop {
    LinePosition line;  // the line of the word stopped at
    int32_t line_number = -1;
    int64_t column = 0;  // its first character's physical column (0-based)
    int32_t lines_passed = 0;  // lines from the start line down to the word's line
};

// Checks the words from `start_column` of the line at `line` over `count` columns (or one of
// the ranges above). The first status other than 0 ends the walk with the word, its
// replacement and its place in *stop; -3545 when the range holds no further word (at once
// when the start lies beyond the line's end, unless the walk goes to the buffer's end: then it
// starts at the line's end); a read error of the text as it came.
int CheckWordsFromLine(SpellChecker* checker, BlockCache& cache, TextStore& store,
                       const LinePosition& line, int64_t start_column, int64_t count,
                       std::string* word, std::string* replacement, int32_t size,
                       SpellBufferStop* stop);

}  // namespace engine
