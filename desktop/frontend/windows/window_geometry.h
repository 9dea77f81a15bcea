// Window geometry in top-down coordinates: y counts from the top of the parent (or of the
// screen for desktop coordinates); rectangles are left, top, right, bottom with right and
// bottom exclusive. A minimised window's rectangle is turned upside down (its top is the icon's
// top row, its bottom the top less the icon height), so its height comes out negative.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/base/types.h"

namespace desktop {

bool GetWindowSizeRect(winsys::Hwnd window, TopDownRect* out);
// The parent's height; the screen's when the parent is the desktop.
int32_t ParentHeight(winsys::Hwnd window);
bool GetWindowRectInParent(winsys::Hwnd window, TopDownRect* out);
// cy below 0 counts as 0. `redraw` 0 moves without repainting.
bool SetWindowRectInParent(winsys::Hwnd window, int32_t x, int32_t top, int32_t cx, int32_t cy,
                           int redraw);
bool GetWindowScreenRect(winsys::Hwnd window, TopDownRect* out);
bool GetTopLevelScreenRect(winsys::Hwnd window, TopDownRect* out);
void GetScreenRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
bool MapPointsTopDown(winsys::Hwnd from, winsys::Hwnd to, TopDownPoint* points, int32_t count);
// Entry point of this interface; nothing in the editor calls it yet.
bool PointInRect(const TopDownRect& r, const TopDownPoint& p);
// Includes the children; `rect` none: the whole window.
bool InvalidateWindowRect(winsys::Hwnd window, const TopDownRect* rect);
bool ValidateWindowRect(winsys::Hwnd window, const TopDownRect* rect);
bool QueryUpdateRectTopDown(winsys::Hwnd window, TopDownRect* out);
bool SetWindowZOrder(winsys::Hwnd window, winsys::Hwnd behind);
// (-1, -1) when the system chooses the place.
int GetMinimizedPosition(winsys::Hwnd frame, int32_t* x, int32_t* y);
int SetMinimizedPosition(winsys::Hwnd frame, int32_t x, int32_t y);
bool GetRestoreRect(winsys::Hwnd frame, TopDownRect* out);
int SetRestoreRect(winsys::Hwnd frame, int32_t x, int32_t top, int32_t cx, int32_t cy);

}  // namespace desktop
