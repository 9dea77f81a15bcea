// The characters a print keeps together when it wraps a long line: the buffer's own word
// characters, read as a regular-expression character class.
#pragma once

#include <array>

#include "engine/editing/buffer_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The class "[" + the buffer's word-character setting + "]" as a 256-entry table; the letters,
// "_" and "$" when the setting does not compile to a character class. The user's last search
// is not touched: the class is compiled in a state of its own.
std::array<bool, 256> BuildWordCharTable(const BufferRecord* buffer);

}  // namespace engine
