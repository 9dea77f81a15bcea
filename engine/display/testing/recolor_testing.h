// The functions of recolor.h that only tests call: kept out of that header, so that it
// declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/display/coloring/recolor.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Adds a range callback to the buffer's list, as the callback registry does for a library;
// -1 when the list is full.
int RegisterModifiedRangeCallback(BufferRecord* buffer, ModifiedRangeCallback callback);

}  // namespace engine
