// Frames: the built-in class "#1" with its parts, and pointer or keyboard tracking.
//
// A frame holds, as children found by their ids: the system menu (FID_SYSMENU), the title bar
// (FID_TITLEBAR, class "#9"), the minimise/maximise buttons (FID_MINMAX, a menu of bitmap
// items), the menu bar (FID_MENU), the scroll bars (FID_VERTSCROLL, FID_HORZSCROLL) and the
// client (FID_CLIENT). WM_UPDATEFRAME lays them out inside the border: the title row on top,
// the menu bar below it, the scroll bars along the right and bottom edges, the client in the
// rest. The frame hands the client what its parts report (WM_COMMAND, WM_INITMENU,
// WM_MENUSELECT, WM_MENUEND, WM_CONTROL, WM_HSCROLL, WM_VSCROLL) and handles WM_SYSCOMMAND
// itself (close, minimise, maximise, restore, move, size).
//
// Minimising and maximising keep the normal rectangle (the restore rectangle); a maximised
// frame covers its parent with its border outside; restoring a frame that was maximised
// before it was minimised maximises it again.
#pragma once

#include <cstdint>
#include <string_view>

#include "winsys/base/constants.h"
#include "winsys/base/types.h"
#include "winsys/core/window.h"

namespace winsys {

inline constexpr std::string_view kTitleBarClass = "#9";

// Creates a frame in `parent` (the desktop when 0) with the parts `fcf` (FCF_*) asks for and,
// when `clientClass` is given, a client of that class; `client` receives it. The frame is
// placed at (0, 0) with no size, or, with FCF_SHELLPOSITION, where the system places new frames
// (three quarters of the parent, stepped from the frames already there); WS_VISIBLE in
// `style` shows it. Answers 0 on failure.
Hwnd CreateStdFrame(Hwnd parent, uint32_t style, uint32_t fcf, std::string_view clientClass,
                    std::string_view title, uint32_t clientStyle, uint16_t id, Hwnd* client);
// The normal rectangle of a frame (its current one while it is neither minimised nor maximised).
bool QueryRestorePos(Hwnd frame, WindowPos* out);
bool SetRestorePos(Hwnd frame, int32_t x, int32_t y, int32_t cx, int32_t cy);
// Where the frame goes when minimised; (-1, -1) lets the system choose.
bool QueryMinimizedPos(Hwnd frame, Point* out);
bool SetMinimizedPos(Hwnd frame, Point at);
// The width of the frame's border.
int32_t FrameBorderWidth(Hwnd frame);

// What WM_QUERYTRACKINFO fills and tracking obeys. Rectangles are in the parent of the window
// being tracked.
struct TrackInfo {
    int32_t cxBorder = 0, cyBorder = 0;
    int32_t cxGrid = 1, cyGrid = 1;
    int32_t cxKeyboard = 8, cyKeyboard = 8;
    Rect rclTrack;     // the rectangle being tracked: in, then out
    Rect rclBoundary;  // with TF_ALLINBOUNDARY the rectangle stays inside
    Point ptlMinTrackSize;
    Point ptlMaxTrackSize;
    uint32_t fs = 0;  // TF_*
};
// Tracks `info->rclTrack` of `window` with the pointer (until button 1 is released) or, with
// TF_KEYBOARD, the arrow keys (Enter accepts, Esc cancels). The window follows as it goes; a
// cancelled track puts it back. Runs its own message loop (the idle hook answers it in tests).
// Answers false when cancelled.
bool TrackRect(Hwnd window, TrackInfo* info);

MResult FrameProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);
MResult TitleBarProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);

}  // namespace winsys
