// Replacing the match the last search found: the replacement is built (replacement_text.h),
// the match is deleted from the buffer and the replacement inserted in its place, within one
// line or across lines, through BufferEdit so undo and positions follow. Replace-all continues
// each search after the inserted text, so a replacement never matches itself again, and ends
// when an empty match would be found again at the place just replaced.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Replaces the current match. `*end_offset` (when given) receives the buffer offset just past
// the inserted text. 0, -3015 when the matched text cannot be read back whole, a replacement
// error (replacement_text.h), or an error of the line engine.
int ReplaceMatchText(WindowRecord* window, std::string_view replacement, int64_t* end_offset);

// Replaces the current match and, with `find_next`, searches for the next one after it.
// Without it the cursor goes to the end of the replacement with '>', else to its start.
int ReplaceMatch(WindowRecord* window, std::string_view replacement, bool find_next);

// A new search for `pattern` with `options` from the cursor, replacing every match from there
// on. 0 when at least one match was replaced, else the search's result; the count of
// replacements goes to `*count` when given. An empty pattern replaces nothing and returns 0.
int SearchAndReplace(WindowRecord* window, std::string_view pattern, std::string_view options,
                     std::string_view replacement, int32_t* count);

}  // namespace engine
