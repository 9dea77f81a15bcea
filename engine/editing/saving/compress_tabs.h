// Compressing blanks to tabs when a file is saved with tab compression: tab stops every 8
// columns from the start of the text.
//
// The text goes in groups of 8 bytes while more than 8 are left. A group whose last 2 or more
// bytes are blanks is written up to its last non-blank and a tab (an all-blank group becomes
// one tab); any other group is copied. Once a group holds a double quote or an apostrophe
// before its last non-blank, the rest of the text is copied as it is, so that blanks inside
// string and character literals never turn into tabs. The last 8 bytes or fewer are copied.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// Writes the compressed text to `out` (room for `length` bytes is enough: it never grows) and
// returns the bytes written.
int64_t CompressTabs(uint8_t* out, const uint8_t* text, int64_t length);

}  // namespace engine
