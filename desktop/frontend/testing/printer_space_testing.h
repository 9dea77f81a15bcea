// The functions of printer_space.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/printing/printer_space.h"

namespace desktop {

// Binds the context to the printer space (with a state of its own, copied from the space's
// saved state) and answers the space; 0 when no printer can be had.
winsys::Hps OpenPrinterPS(PaintContext* context);

}  // namespace desktop
