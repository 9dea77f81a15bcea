// Routing of mouse messages through the client's hit test.
//
// Every mouse message of a window behind the common subclass (and of a frame's parts) asks the
// client what the point is (WM_USER+4, answered with a HitCode) and goes where the answer says:
// the client's real procedure, or a part of its frame. Presses first ask whether they activate
// (WM_USER+5). Frames and their parts arrive with the frame windows; until then the answers
// that name a frame part find no window and drop the message.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

winsys::MResult RouteMouseMessage(winsys::Hwnd source, winsys::Hwnd client, uint32_t msg,
                                  winsys::MParam mp1, winsys::MParam mp2, int32_t code);

}  // namespace desktop
