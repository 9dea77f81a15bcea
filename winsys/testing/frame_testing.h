// The functions of frame.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "winsys/controls/frame.h"

namespace winsys {

// The parts the frame was made with, FCF_* (0 for other windows).
uint32_t QueryFrameControls(Hwnd frame);

}  // namespace winsys
