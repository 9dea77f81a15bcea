// The body of built-in 367: pushes the next readable dropped file name (NextDroppedFile), the
// empty text outside "-on-drop-files" or when every name was given.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Installs the body into its cell.
void InstallDroppedFileBuiltin();

}  // namespace desktop
