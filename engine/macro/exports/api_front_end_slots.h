// The API slots whose engine functions live in the front end (message boxes, the callback
// registry, host windows, focus and idle time): the interpreter cannot name them, so the front
// end installs a filler at start that puts them into the table as it is built.
#pragma once

#include "engine/macro/exports/api_table_slots.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

using ApiSlotFiller = void (*)(ApiTableEntry* table);

// Installs the filler (null: none); returns the one it replaces.
ApiSlotFiller SetFrontEndApiSlots(ApiSlotFiller filler);
// Runs the installed filler over the table; nothing without one (the slots keep their
// "not supported" answers).
void PutFrontEndApiSlots(ApiTableEntry* table);

}  // namespace engine
