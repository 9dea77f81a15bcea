// The option letters of searches: parsed onto the search state's flags, direction and word set.
//
// Letters are taken in either case; '*' and ',' are skipped. A new search starts from no flags
// and a forward direction; a repeated search applies its letters on top of the current ones.
// A letter that changes what the compiled expression means (direction, case, binary, or the
// syntax letter R, U, B or N) marks it stale, so the next search compiles it again.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/search/search_state.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Parses `options` onto `state`. `buffer_word_chars` is the buffer's word-character set, used by
// a bare 'W' in a new search. Returns 0, or -3030 "Invalid option" at the first character that
// is no option (the letters before it stay applied).
int ParseSearchOptions(SearchState& state, std::string_view options, bool new_search,
                       std::string_view buffer_word_chars);

}  // namespace engine
