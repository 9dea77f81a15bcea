// nx: the editor's program.
//
// Until the front end can open the editor's window, the program shows an empty top-level frame
// on the display, when there is one, and ends when that frame is closed. Without a display
// (DISPLAY unset, or NORVEX_HEADLESS=1) it says so and ends cleanly.
#include <cstdio>
#include <utility>

#include "platform/pm/frame.h"
#include "platform/pm/input.h"
#include "platform/pm/message_loop.h"
#include "platform/pm/pres_space.h"
#include "platform/pm/window.h"
#include "platform/pm/x11_display.h"

namespace {

constexpr char kClientClass[] = "nx_main_client";

pm::MResult ClientProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_PAINT) {
        pm::Rect r;
        pm::Hps hps = pm::BeginPaint(hwnd, 0, &r);
        pm::FillRect(hps, r, pm::SYSCLR_WINDOW);
        pm::EndPaint(hps);
        return 0;
    }
    return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main() {
    pm::DisplayConnection display = pm::OpenX11Display();
    if (!display.backend) {
        std::puts(
            "Norvex: no display to show the editor's window on (DISPLAY is not set, or "
            "NORVEX_HEADLESS=1); run `make test` to exercise the engine.");
        return 0;
    }
    pm::InitOptions options;
    options.width = display.width;
    options.height = display.height;
    options.backend = std::move(display.backend);
    if (!pm::Initialize(std::move(options))) return 1;
    pm::RegisterClass(kClientClass, ClientProc, 0, 0);
    pm::Hwnd client = 0;
    pm::Hwnd frame = pm::CreateStdFrame(pm::kDesktop, pm::WS_VISIBLE,
                                        pm::FCF_TITLEBAR | pm::FCF_SYSMENU | pm::FCF_SIZEBORDER |
                                            pm::FCF_MINMAX | pm::FCF_SHELLPOSITION,
                                        kClientClass, "Norvex", 0, 0, &client);
    if (!frame) {
        pm::Terminate();
        return 1;
    }
    pm::SetFocus(client);
    pm::QueueMessage m;
    while (pm::GetMsg(&m, 0, 0, 0)) pm::DispatchMsg(m);
    pm::Terminate();
    return 0;
}
