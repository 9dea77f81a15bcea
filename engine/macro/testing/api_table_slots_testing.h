// The functions of api_table_slots.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include <string_view>
#include <vector>

#include "engine/macro/exports/api_table_slots.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The exports whose slot in `table` (a built table) still holds its stand-in: no operation was
// put in for them. The exports without an operation are never among them.
std::vector<std::string_view> UnfilledApiExports(const ApiTableEntry* table);
// The slot an export forwards to; -1 when no export has that name.
int ApiExportSlot(std::string_view name);

}  // namespace engine
