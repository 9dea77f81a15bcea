#include "winsys/controls/modal_dialog.h"

#include <algorithm>

#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace winsys {

namespace {

// Where a dialog of cx by cy goes: centred on its owner's top-level window when that is on
// the screen (the question appears where the user works), else on the screen; kept inside the
// screen either way.
Point DialogPlace(Hwnd owner, int32_t cx, int32_t cy) {
    Rect screen;
    QueryWindowRect(kDesktop, &screen);
    Rect around = screen;
    Hwnd top = owner;
    while (top && GetParent(top) != kDesktop) top = GetParent(top);
    WindowPos p;
    if (top && IsWindowVisible(top) && !(GetWindowStyle(top) & WS_MINIMIZED) &&
        QueryWindowPos(top, &p) && p.cx > 0 && p.cy > 0)
        around = {p.x, p.y, p.x + p.cx, p.y + p.cy};
    const auto within = [](int32_t at, int32_t size, int32_t limit) {
        return std::max(0, std::min(at, limit - size));
    };
    return {within(around.left + (around.Width() - cx) / 2, cx, screen.Width()),
            within(around.bottom + (around.Height() - cy) / 2, cy, screen.Height())};
}

}  // namespace

ModalEnd RunModalDialog(Hwnd frame, Hwnd client, Hwnd owner, int32_t cx, int32_t cy,
                        const std::function<bool()>& done) {
    Hwnd focusBefore = QueryFocus();
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, false);
    const Point at = DialogPlace(owner, cx, cy);
    SetWindowPos(frame, HWND_TOP, at.x, at.y, cx, cy,
                 SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    SetFocus(client);
    ModalEnd end = ModalEnd::kDone;
    QueueMessage m;
    while (!done()) {
        if (!GetMsg(&m, 0, 0, 0)) {
            PostMsg(0, WM_QUIT, m.mp1, m.mp2);
            end = ModalEnd::kQuit;
            break;
        }
        DispatchMsg(m);
        if (!IsWindow(client)) {
            if (!done()) end = ModalEnd::kWindowGone;
            break;
        }
    }
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, true);
    DestroyWindow(frame);
    if (IsWindow(focusBefore) && IsWindowEnabled(focusBefore)) SetFocus(focusBefore);
    return end;
}

}  // namespace winsys
