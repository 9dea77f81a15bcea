// The local message loop of a modal form and its end.
//
// RunModalLoop points the form's finish-flag reference (WindowRecord::modal_loop_done) at a
// flag of its own and fetches and dispatches messages from the one queue, so every window,
// timer and macro keeps running while the form is open. It returns when the flag is set after
// a dispatch, when the wake-up message WM_USER+47 arrives with the flag set, or when the program
// quits (WM_QUIT, which is posted again so that the loops outside see it too). Loops nest: an
// inner form's loop runs inside a dispatch of the outer one's.
//
// EndModalLoop sets the flag through the reference and posts the wake-up message to the
// utility window, so a loop waiting for input wakes up. The reference is valid only while its
// loop runs: the loop clears it on the way out, and destroying a form whose loop runs ends the
// loop first (EndModalLoopOfFreedObject), so no loop ever writes through a freed record.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/constants.h"

namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr uint32_t WM_UTIL_END_MODAL_LOOP = winsys::WM_USER + 47;

// 0 when the program quits (or there is no window system), else non-zero.
int32_t RunModalLoop(WindowRecord* form);
// Nothing when the form's loop does not run.
void EndModalLoop(WindowRecord* form);

// The hook the engine calls as a window record is freed: a form whose modal loop runs gets its
// loop ended and its modal level cleared, then the hook installed before runs (the object's
// string properties). Installed by InstallModalLoop.
void EndModalLoopOfFreedObject(WindowRecord* window);
void InstallModalLoop();

}  // namespace desktop
