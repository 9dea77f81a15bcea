// The insert state a new session starts in (1 insert, 0 overtype). The insert-state built-ins
// set it, the state file keeps it beside the default options, and engine start gives the
// editor's insert state (keyin.h) this value.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

uint8_t& DefaultInsertState();

}  // namespace engine
