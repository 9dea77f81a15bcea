/*
 * Watches the messages handed to the hook for user input, which resets the idle time, and hides or
 * shows the mouse pointer around typing. Both functions work on the one state of TheInputHook.
 * HidePointerOverWindow sets a flag there when it hides the pointer, and the next mouse move to a
 * new position clears that flag and shows the pointer again.
 */
#include "desktop/frontend/input/input_hook.h"

#include "desktop/frontend/input/input_wrappers.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

void ResetIdle(const InputHookState& hook) {
    if (hook.reset_idle) hook.reset_idle();
}

}  // namespace

InputHookState& TheInputHook() {
    static InputHookState hook;
    return hook;
}

int InputHook(int, int type, winsys::QueueMessage* message) {
    if (type != 1 || message == nullptr) return 0;
    InputHookState& hook = TheInputHook();
    if (message->msg == winsys::WM_MOUSEMOVE) {
        int32_t x = 0, y = 0;
        PointFromMouseMsg(message->hwnd, message->mp1, 0, &x, &y);
        // Until pointer_known is set, the stored 0,0 is no seen position, so the first move counts
        // even there.
        if (hook.pointer_known && x == hook.pointer_x && y == hook.pointer_y) return 0;
        hook.pointer_known = true;
        hook.pointer_x = x;
        hook.pointer_y = y;
        if (hook.pointer_hidden_for_typing) {
            hook.pointer_hidden_for_typing = false;
            winsys::ShowPointer(true);
        }
        ResetIdle(hook);
    } else if ((message->msg > winsys::WM_MOUSEMOVE && message->msg <= winsys::WM_BUTTON3DBLCLK) ||
               message->msg == winsys::WM_CHAR) {
        ResetIdle(hook);
    }
    return 0;
}

void HidePointerOverWindow(winsys::Hwnd window) {
    InputHookState& hook = TheInputHook();
    if (hook.pointer_hidden_for_typing || window == 0) return;
    const winsys::Hwnd under =
        winsys::WindowFromPoint(winsys::kDesktop, winsys::QueryPointerPos(), true);
    if (under != window && !winsys::IsChild(under, window)) return;
    // The flag takes the answer of ShowPointer, so a hide that failed is not followed by a show.
    hook.pointer_hidden_for_typing = winsys::ShowPointer(false);
}

}  // namespace desktop
