// The functions of command_retrieve_list.h that only tests call: kept out of that header, so
// that it declares only what the editor uses.
#pragma once

#include "engine/macro/commands/command_retrieve_list.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Empties the run's list, as at start.
inline void ResetRetrieveList() {
    TheRetrieveList() = CommandRetrieveList();
}

}  // namespace engine
