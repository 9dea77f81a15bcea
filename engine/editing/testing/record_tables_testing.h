// The functions of record_tables.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/editing/record_tables.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Position handles ever handed out: every position handle is below it.
int32_t PositionTableHighWater();

}  // namespace engine
