// The functions of tab_stops.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/storage/engine_namespace.h"
#include "engine/storage/tab_stops.h"

namespace engine {

// The destination gets its own copy of the source's list (empty when memory is short).
void CopyTabStops(TabStops* destination, const TabStops& source);

}  // namespace engine
