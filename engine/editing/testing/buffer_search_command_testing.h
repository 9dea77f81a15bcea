// The functions of buffer_search_command.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/editing/search/buffer_search_command.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Frees the matcher's stack and the compiled expressions, and marks both expressions stale, so
// that a test starts from a search state no earlier test compiled into. (The editor keeps them
// for as long as it runs; the matcher's grown stack it frees after every search.)
void ReleaseSearchMemory();

}  // namespace engine
