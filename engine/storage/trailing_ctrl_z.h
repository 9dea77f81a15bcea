// The Ctrl-Z at the end of a buffer.
#pragma once

#include <cstdint>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// The Ctrl-Z as the buffer's last byte: mode 0 adds it, 1 removes it, 2 answers 1 when it is
// there. With `quiet` the changed line keeps no modified or inserted flag.
int SetTrailingCtrlZ(EditBuffer& b, int mode, bool quiet);

}  // namespace engine
