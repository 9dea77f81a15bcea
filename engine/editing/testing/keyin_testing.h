// The functions of keyin.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/editing/keys/keyin.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Forgets whether `_on_RightMargin` exists (it is looked up once, at the first wrap).
void ResetRightMarginLookup();

}  // namespace engine
