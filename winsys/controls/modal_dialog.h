// Running a dialog frame modally: the way message boxes and the font dialog take over input.
//
// The owner is disabled while the dialog runs; the frame is centred on the owner's top-level
// window when that is shown, else on the screen (kept inside the screen), shown, activated and its client given the focus; messages are fetched and
// dispatched (through the idle hook when the queue is empty) until `done` says so, the
// client dies, or a WM_QUIT arrives (posted again for the loop outside). Afterwards the owner
// is enabled again, the frame destroyed and the focus put back where it was.
#pragma once

#include <functional>

#include "winsys/base/types.h"

namespace winsys {

enum class ModalEnd { kDone, kWindowGone, kQuit };

ModalEnd RunModalDialog(Hwnd frame, Hwnd client, Hwnd owner, int32_t cx, int32_t cy,
                        const std::function<bool()>& done);

}  // namespace winsys
