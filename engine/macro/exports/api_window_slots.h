// The two API slots around every window-id export: before the call the window is made current
// (no events, no repaint), afterwards the window current before is current again.
#pragma once

#include "engine/macro/exports/api_table_slots.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Puts the engine's window selection and restore into their slots of `table`.
void PutWindowSelectionSlots(ApiTableEntry* table);

}  // namespace engine
