// Frame subclassing, mouse routing of frame parts, and the light "ctlframe" frame.
//
// Every frame CreateStdWindow makes, and each of its parts, is subclassed here: the frame's
// mouse messages and those of its parts go through the client's hit test (mouse_routing.h);
// title and activation notices and system commands go to the client; a disabled top-level
// frame is neither raised nor activated. The window system's procedures behind the subclasses
// are kept, one per kind (all windows of a kind share it).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/base/types.h"

namespace desktop {

struct SavedFrameProcsRecord {
    winsys::WindowProc frame = nullptr;
    winsys::WindowProc titleBar = nullptr;
    winsys::WindowProc sysMenu = nullptr;
    winsys::WindowProc menuBar = nullptr;
    winsys::WindowProc minMax = nullptr;
    winsys::WindowProc horzScroll = nullptr;
    winsys::WindowProc vertScroll = nullptr;
};
// The window system's procedures behind the subclasses (user-interface thread only): each is
// null until a window of its kind is first subclassed, and set again at each subclassing.
extern SavedFrameProcsRecord g_saved_frame_procs;

// Private message: lay a control frame out again (mp1 0: answer 0 without default processing).
inline constexpr uint32_t WM_CTLFRAME_LAYOUT = 0x1000 + 14;

// ctlframe style bits (low 16 bits of the window style).
inline constexpr uint32_t kCtlFrameThinBorder = 0x0002;
inline constexpr uint32_t kCtlFrameSunkenBorder = 0x0004;
inline constexpr uint32_t kCtlFrameHorzScroll = 0x1000;
inline constexpr uint32_t kCtlFrameVertScroll = 0x2000;

bool SubclassStdFrame(winsys::Hwnd frame);
bool SubclassMenuBar(winsys::Hwnd frame);
bool SubclassMinMax(winsys::Hwnd frame);
bool SubclassSysMenu(winsys::Hwnd frame);
bool SubclassHorzScroll(winsys::Hwnd frame);
bool SubclassVertScroll(winsys::Hwnd frame);
bool SubclassTitleBar(winsys::Hwnd frame);

winsys::MResult StdFrameSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2);
winsys::MResult MenuBarSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                    winsys::MParam mp2);
winsys::MResult MinMaxSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2);
winsys::MResult SysMenuSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                    winsys::MParam mp2);
winsys::MResult HorzScrollSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                       winsys::MParam mp2);
winsys::MResult VertScrollSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                       winsys::MParam mp2);
winsys::MResult TitleBarSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2);

// Mouse messages to RouteMouseMessage with the hit code of the control; others to `winsys_proc`.
winsys::MResult DispatchFrameControlMessage(winsys::Hwnd control, winsys::Hwnd client, uint32_t msg,
                                            winsys::MParam mp1, winsys::MParam mp2, int32_t code,
                                            winsys::WindowProc winsys_proc);
// A mouse message of the frame itself goes to the client's hit test as a frame-border message
// (true); anything else is left alone (false).
bool RouteFrameMouseMessage(winsys::Hwnd frame, uint32_t msg, winsys::MParam mp1,
                            winsys::MParam mp2, winsys::MResult* result);
// The MDI client (id 0xC001) inside the frame's client.
winsys::Hwnd GetFrameMdiClient(winsys::Hwnd frame);

// Control frame layout: top-down rectangles inside a ctlframe of `window` with `style`.
void ComputeCtlFrameLayout(const TopDownRect& window, uint32_t style, TopDownRect* client,
                           TopDownRect* vertBar, TopDownRect* horzBar);

}  // namespace desktop
