// The prefix of a picture-list line: blanks, the indent in twips, blanks, the picture index,
// ":", then the line's text. "300 5:text" shows picture 5 indented by 300 twips.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// From `*offset` on: the indent (a negative number gives 0; 0 without a word, or when only
// blanks follow it) and the picture index up to the ":". `*offset` moves past the ":"; without
// a ":" it stays and the picture is 0.
void ParsePictureLinePrefix(const uint8_t* text, int32_t length, int32_t* offset, int32_t* indent,
                            int32_t* picture);

}  // namespace engine
