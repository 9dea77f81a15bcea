/*
 * Shows a frame centred on the desktop and runs a nested message loop for it until done() holds,
 * the client window is gone or WM_QUIT arrives, then puts the owner and the focus back.
 */
#include "platform/pm/modal_dialog.h"

#include <algorithm>

#include "platform/pm/input.h"
#include "platform/pm/message_loop.h"
#include "platform/pm/window.h"

namespace pm {

ModalEnd RunModalDialog(Hwnd frame, Hwnd client, Hwnd owner, int32_t cx, int32_t cy,
                        const std::function<bool()>& done) {
    Rect screen;
    QueryWindowRect(kDesktop, &screen);
    Hwnd focusBefore = QueryFocus();
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, false);
    SetWindowPos(frame, HWND_TOP, std::max(0, (screen.Width() - cx) / 2),
                 std::max(0, (screen.Height() - cy) / 2), cx, cy,
                 SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    SetFocus(client);
    ModalEnd end = ModalEnd::kDone;
    QueueMessage m;
    while (!done()) {
        if (!GetMsg(&m, 0, 0, 0)) {
            // This loop has taken WM_QUIT off the queue; posted again, it ends the caller's loop
            // too.
            PostMsg(0, WM_QUIT, m.mp1, m.mp2);
            end = ModalEnd::kQuit;
            break;
        }
        DispatchMsg(m);
        if (!IsWindow(client)) {
            // The message that destroyed the client may also have completed the dialog, which
            // still counts as kDone.
            if (!done()) end = ModalEnd::kWindowGone;
            break;
        }
    }
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, true);
    DestroyWindow(frame);
    if (IsWindow(focusBefore) && IsWindowEnabled(focusBefore)) SetFocus(focusBefore);
    return end;
}

}  // namespace pm
