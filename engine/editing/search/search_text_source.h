// The search's view of buffer text: the matcher's and the plain buffer search's text callbacks
// bound to the global read cursor, so that a match may run across line ends and block
// boundaries without the text ever being copied. The cursor must have been placed on the
// buffer (PosGotoLineByte) before a search runs over these callbacks.
#pragma once

#include <cstdint>

#include "common/regex/regex_text_callbacks.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The callbacks for a search in `direction` (1 forward, -1 backward). `record_text` is set for
// a buffer of fixed-length records (no line-end characters). `start_counts` is set where the
// scan's first place has not been tried yet (a search going on after a replacement): a
// forward search for a line end then tries the line end it starts on, which otherwise counts
// as the cursor's own and is passed over.
RegexTextCallbacks BindSearchText(int32_t direction, bool record_text, bool start_counts = false);

}  // namespace engine
