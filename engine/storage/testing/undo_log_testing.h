// The functions of undo_log.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/storage/engine_namespace.h"
#include "engine/storage/undo_log.h"

namespace engine {

// Debug check of the chain and the step counts (walks and loads every block).
bool CheckUndoLog(UndoLog& log, const char** why);

}  // namespace engine
