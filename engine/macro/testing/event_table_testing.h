// The functions of event_table.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/macro/modules/event_table.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

int32_t GetKeyRecordCode(const uint8_t record[kKeyRecordBytes]);

}  // namespace engine
