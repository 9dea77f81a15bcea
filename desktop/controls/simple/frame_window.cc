/*
 * Runs a group box as a form object: creation ties the window to its object, and later messages
 * pass through the shared native-control procedure down to StaticSubclassProc, which keeps mouse
 * messages from the static control.
 */
#include "desktop/controls/simple/frame_window.h"

#include "desktop/controls/native_control_proc.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/controls/button.h"

namespace desktop {

winsys::MResult FrameWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2) {
    if (msg == winsys::WM_CREATE) {
        AdoptCreatedObject(hwnd, mp1);
        return StaticSubclassProc(hwnd, msg, 0, mp2);
    }
    return NativeControlWindowProc(&StaticSubclassProc, hwnd, msg, mp1, mp2);
}

winsys::MResult StaticSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2) {
    if (winsys::IsMouseMessage(msg)) return 0;
    return BaseDefWindowProc(&winsys::StaticProc, hwnd, msg, mp1, mp2);
}

}  // namespace desktop
