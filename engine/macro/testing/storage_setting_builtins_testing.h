// The functions of storage_setting_builtins.h that only tests call: kept out of that header, so
// that it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/macro/builtins/files/storage_setting_builtins.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// 226 reports the block cache size it last set, -1 until it sets one; this forgets the last
// one (for a text storage made afresh in the same process, as by a test).
void ForgetSetCacheSize();

}  // namespace engine
