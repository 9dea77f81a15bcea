// The two color maps of the coloring engine: color slot (lexer_definition.h) to editor
// color index. The main map paints a definition's own text, the embedded map embedded text
// when a pass asks for it (alternates are base + 35). They live for the process and may be
// changed at any time between passes.
#pragma once

#include <cstdint>

#include "engine/display/coloring/lexer_definition.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Stores one entry; slots outside 0-14 are ignored. Returns the slot.
int32_t SetLexerColorMap(int32_t slot, int32_t color);
int32_t SetEmbeddedColorMap(int32_t slot, int32_t color);

const uint8_t* MainColorMap();
const uint8_t* EmbeddedColorMap();

}  // namespace engine
