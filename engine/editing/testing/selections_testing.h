// The functions of selections.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/editing/selections/selections.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

int32_t ScratchSelection();
// The selection undo keeps for itself (refused by the handle check); -1 none.
void SetUndoSelection(int32_t handle);

}  // namespace engine
