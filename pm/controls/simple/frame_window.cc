#include "pm/controls/simple/frame_window.h"

#include "pm/controls/native_control_proc.h"
#include "pm/frontend/windows/window_classes.h"
#include "winsys/button.h"

pm::MResult FrameWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_CREATE) {
        AdoptCreatedObject(hwnd, mp1);
        return StaticSubclassProc(hwnd, msg, 0, mp2);
    }
    return NativeControlWindowProc(&StaticSubclassProc, hwnd, msg, mp1, mp2);
}

pm::MResult StaticSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (pm::IsMouseMessage(msg)) return 0;
    return BaseDefWindowProc(&pm::StaticProc, hwnd, msg, mp1, mp2);
}
