// The functions of clipboard.h that only tests call: kept out of that header, so that it
// declares only what the editor uses. They are defined beside the others.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/selections/clipboard.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Puts data of one format without emptying the others (what another program can do).
void PutClipboardData(MemoryClipboard& clipboard, int32_t format, std::string_view data);
// Empties the clipboard (what another program can do).
void EmptyClipboard(MemoryClipboard& clipboard);
// Makes the writes that follow fail (or succeed again), as the system's clipboard can.
void FailClipboardWrites(MemoryClipboard& clipboard, bool fail);

}  // namespace engine
