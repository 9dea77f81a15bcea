// The message hook of program start: user input resets the idle time (the time the idle
// macros wait for). A key, a mouse button, or a pointer that really moved counts; a mouse-move
// message for a pointer that stayed where it was does not, so a still mouse never keeps the
// editor from going idle.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

struct InputHookState {
    bool pointer_known = false;
    int32_t pointer_x = 0;  // last pointer position seen, top-down
    int32_t pointer_y = 0;
    // What resetting the idle time does (the idle-time keeper sets it); none: nothing.
    void (*reset_idle)() = nullptr;
    // The pointer was hidden because the user typed over it; the next real move shows it.
    bool pointer_hidden_for_typing = false;
};

InputHookState& TheInputHook();

// The hook (kind, type, message): only type 1 (a fetched message) is looked at. Answers 0.
int InputHook(int kind, int type, winsys::QueueMessage* message);

// Hides the mouse pointer while it lies over the window (typing into it); once only until the
// pointer moves again.
void HidePointerOverWindow(winsys::Hwnd window);

}  // namespace desktop
