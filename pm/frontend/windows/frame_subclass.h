// Frame subclassing, mouse routing of frame parts, and the light "ctlframe" frame.
//
// Every frame CreateStdWindow makes, and each of its parts, is subclassed here: the frame's
// mouse messages and those of its parts go through the client's hit test (mouse_routing.h);
// title and activation notices and system commands go to the client; a disabled top-level
// frame is neither raised nor activated. The window system's procedures behind the subclasses
// are kept, one per kind (all windows of a kind share it).
#pragma once

#include <cstdint>

#include "pm/frontend/windows/paint_context.h"
#include "winsys/pm_types.h"

struct SavedFrameProcsRecord {
    pm::WindowProc frame = nullptr;
    pm::WindowProc titleBar = nullptr;
    pm::WindowProc sysMenu = nullptr;
    pm::WindowProc menuBar = nullptr;
    pm::WindowProc minMax = nullptr;
    pm::WindowProc horzScroll = nullptr;
    pm::WindowProc vertScroll = nullptr;
};
// The window system's procedures behind the subclasses (user-interface thread only).
extern SavedFrameProcsRecord SavedFrameProcs;

// Private message: lay a control frame out again (mp1 0: answer 0 without default processing).
inline constexpr uint32_t WM_CTLFRAME_LAYOUT = 0x1000 + 14;

// ctlframe style bits (low 16 bits of the window style).
inline constexpr uint32_t kCtlFrameThinBorder = 0x0002;
inline constexpr uint32_t kCtlFrameSunkenBorder = 0x0004;
inline constexpr uint32_t kCtlFrameHorzScroll = 0x1000;
inline constexpr uint32_t kCtlFrameVertScroll = 0x2000;

bool SubclassStdFrame(pm::Hwnd frame);
bool SubclassMenuBar(pm::Hwnd frame);
bool SubclassMinMax(pm::Hwnd frame);
bool SubclassSysMenu(pm::Hwnd frame);
bool SubclassHorzScroll(pm::Hwnd frame);
bool SubclassVertScroll(pm::Hwnd frame);
bool SubclassTitleBar(pm::Hwnd frame);

pm::MResult StdFrameSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2);
pm::MResult MenuBarSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2);
pm::MResult MinMaxSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2);
pm::MResult SysMenuSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2);
pm::MResult HorzScrollSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2);
pm::MResult VertScrollSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2);
pm::MResult TitleBarSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2);

// Mouse messages to RouteMouseMessage with the hit code of the control; others to `pmProc`.
pm::MResult DispatchFrameControlMessage(pm::Hwnd control, pm::Hwnd client, uint32_t msg,
                                        pm::MParam mp1, pm::MParam mp2, int32_t code,
                                        pm::WindowProc pmProc);
// A mouse message of the frame itself goes to the client's hit test as a frame-border message
// (true); anything else is left alone (false).
bool RouteFrameMouseMessage(pm::Hwnd frame, uint32_t msg, pm::MParam mp1, pm::MParam mp2,
                            pm::MResult* result);
// The MDI client (id 0xC001) inside the frame's client.
pm::Hwnd GetFrameMdiClient(pm::Hwnd frame);

// Control frame layout: top-down rectangles inside a ctlframe of `window` with `style`.
void ComputeCtlFrameLayout(const TopDownRect& window, uint32_t style, TopDownRect* client,
                           TopDownRect* vertBar, TopDownRect* horzBar);
// Entry point of this interface; so far only its tests call it.
void GetCtlFrameLayout(pm::Hwnd ctlframe, TopDownRect* client, TopDownRect* vertBar,
                       TopDownRect* horzBar);
