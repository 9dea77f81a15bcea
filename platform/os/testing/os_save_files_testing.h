// The functions of os_save_files.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "platform/os/os_save_files.h"

namespace platform {

// Installs `layer` (null: the real one) and returns the one installed before.
SaveFileLayer* InstallSaveFileLayer(SaveFileLayer* layer);

}  // namespace platform
