// The insert state a new session starts in (1 insert, 0 overtype). The insert-state built-ins
// set it, the state file keeps it beside the default options, and engine start gives the
// editor's insert state (keyin.h) this value.
#pragma once

#include <cstdint>

uint8_t& DefaultInsertState();
