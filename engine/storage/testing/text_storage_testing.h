// The functions of text_storage.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/storage/engine_namespace.h"
#include "engine/storage/text_storage.h"

namespace engine {

// The data size S of a text block (block_sizes.h) the storage was sized with.
int32_t TextBlockDataSize();
// Frees every block and node and deletes the spill file; InitTextStorage may follow.
void ShutdownTextStorage();

}  // namespace engine
