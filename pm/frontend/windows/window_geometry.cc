/*
 * Converts between Presentation Manager coordinates, where y grows upwards from the bottom edge,
 * and the top-down rectangles and points used by the callers. Each conversion takes a height from
 * HeightOf or ParentHeight, or flips against the screen. Edges of normal windows flip as h - y,
 * while points and minimised windows flip as h - y - 1, because pixel row 0 from the top is row h
 * - 1 from the bottom. Nothing is cached, so a parent's height is read again at each call.
 */
#include "pm/frontend/windows/window_geometry.h"

#include <algorithm>
#include <vector>

#include "pm/frontend/windows/window_classes.h"
#include "winsys/frame.h"
#include "winsys/input.h"
#include "winsys/window.h"

namespace {

// The screen height stands in for 0, for the desktop and for a window whose rectangle can't be
// read, so callers get a usable height and no error.
int32_t HeightOf(pm::Hwnd window) {
    pm::Rect r;
    if (!window || window == pm::kDesktop || !pm::QueryWindowRect(window, &r))
        return pm::QuerySysValue(pm::SV_CYSCREEN);
    return r.Height();
}

constexpr int32_t kMinimizedSize = 40;

}  // namespace

bool GetWindowSizeRect(pm::Hwnd window, TopDownRect* out) {
    pm::Rect r;
    if (!pm::QueryWindowRect(window, &r)) return false;
    *out = {0, 0, r.Width(), r.Height()};
    return true;
}

int32_t ParentHeight(pm::Hwnd window) {
    return HeightOf(pm::GetParent(window));
}

// PM gives the lower left corner, so the top also needs the window's height. With a parent 600
// high, y = 100 and cy = 200 give top 600 - 100 - 200 = 300 and bottom 500.
bool GetWindowRectInParent(pm::Hwnd window, TopDownRect* out) {
    pm::WindowPos pos;
    if (!pm::QueryWindowPos(window, &pos)) return false;
    int32_t h = ParentHeight(window);
    if (pos.fl & pm::SWP_MINIMIZE)
        *out = {pos.x, h - pos.y - 1, pos.x + pos.cx, h - pos.y - pos.cy - 1};
    else
        *out = {pos.x, h - pos.y - pos.cy, pos.x + pos.cx, h - pos.y};
    return true;
}

bool SetWindowRectInParent(pm::Hwnd window, int32_t x, int32_t top, int32_t cx, int32_t cy,
                           int redraw) {
    if (!pm::IsWindow(window)) return false;
    // The height goes into h - top - cy below, so a negative one would shift the window as well as
    // shrink it; cx is passed on as given.
    cy = std::max(cy, 0);
    int32_t h = ParentHeight(window);
    uint32_t noRedraw = redraw ? 0 : pm::SWP_NOREDRAW;
    uint32_t style = pm::GetWindowStyle(window);
    // A minimised window is placed by its top row alone, without cy: in a parent 600 high, top 499
    // becomes y = 100.
    if (style & pm::WS_MINIMIZED)
        return pm::SetWindowPos(window, 0, x, h - top - 1, cx, cy,
                                pm::SWP_MOVE | pm::SWP_SIZE | noRedraw);
    if (style & pm::WS_VISIBLE)
        return pm::SetWindowPos(window, 0, x, h - top - cy, cx, cy,
                                pm::SWP_MOVE | pm::SWP_SIZE | noRedraw);
    // A hidden window is sized first, then moved: two calls.
    pm::SetWindowPos(window, 0, 0, 0, cx, cy, pm::SWP_SIZE | noRedraw);
    // Only the result of the move is returned; that of the sizing call before it is dropped.
    return pm::SetWindowPos(window, 0, x, h - top - cy, 0, 0, pm::SWP_MOVE | noRedraw);
}

bool GetWindowScreenRect(pm::Hwnd window, TopDownRect* out) {
    TopDownRect r;
    if (!GetWindowRectInParent(window, &r)) return false;
    TopDownPoint corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapPointsTopDown(pm::GetParent(window), pm::kDesktop, corners, 2);
    *out = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return true;
}

bool GetTopLevelScreenRect(pm::Hwnd window, TopDownRect* out) {
    return GetWindowScreenRect(TopLevelAncestor(window), out);
}

void GetScreenRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    *left = 0;
    *top = 0;
    *right = pm::QuerySysValue(pm::SV_CXSCREEN);
    *bottom = pm::QuerySysValue(pm::SV_CYSCREEN);
}

// Points are turned bottom-up in the source window, mapped by PM and turned back in the target.
// The two "- 1" terms cancel out, so rectangle edges can be mapped as well as pixels, as
// GetWindowScreenRect does. The work is done on a copy: when mapping fails, the caller's points
// stay as they were.
bool MapPointsTopDown(pm::Hwnd from, pm::Hwnd to, TopDownPoint* points, int32_t count) {
    if (count < 0) return false;
    int32_t hf = HeightOf(from), ht = HeightOf(to);
    std::vector<pm::Point> p(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) p[size_t(i)] = {points[i].x, hf - points[i].y - 1};
    if (!pm::MapWindowPoints(from ? from : pm::kDesktop, to ? to : pm::kDesktop, p.data(), count))
        return false;
    for (int32_t i = 0; i < count; ++i) points[i] = {p[size_t(i)].x, ht - p[size_t(i)].y - 1};
    return true;
}

pm::Hwnd WindowFromPointTopDown(int32_t x, int32_t y) {
    return pm::WindowFromPoint(pm::kDesktop, {x, FlipScreenY(y)}, true);
}

// Right and bottom are outside: a rectangle from 0 to 10 holds 0 and 9 but not 10, so neighbours
// sharing an edge never both claim a point, and an empty rectangle holds none.
bool PointInRect(const TopDownRect& r, const TopDownPoint& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

namespace {
// The vertical edges swap roles, since PM's bottom is the smaller value. In a window 100 high, top
// 10 and bottom 30 become bottom 70 and top 90.
pm::Rect BottomUp(pm::Hwnd window, const TopDownRect& r) {
    int32_t h = HeightOf(window);
    return {r.left, h - r.bottom, r.right, h - r.top};
}
}  // namespace

bool InvalidateWindowRect(pm::Hwnd window, const TopDownRect* rect) {
    if (!rect) return pm::InvalidateRect(window, nullptr, true);
    pm::Rect r = BottomUp(window, *rect);
    return pm::InvalidateRect(window, &r, true);
}

bool ValidateWindowRect(pm::Hwnd window, const TopDownRect* rect) {
    if (!rect) return pm::ValidateRect(window, nullptr, false);
    pm::Rect r = BottomUp(window, *rect);
    return pm::ValidateRect(window, &r, false);
}

// A non-null out is written whatever the result, so callers must go by the returned value before
// using the rectangle.
bool QueryUpdateRectTopDown(pm::Hwnd window, TopDownRect* out) {
    pm::Rect r;
    bool any = pm::QueryUpdateRect(window, &r);
    int32_t h = HeightOf(window);
    if (out) *out = {r.left, h - r.top, r.right, h - r.bottom};
    return any;
}

// Only SWP_ZORDER is passed, so the zero position and size are not applied.
bool SetWindowZOrder(pm::Hwnd window, pm::Hwnd behind) {
    return pm::SetWindowPos(window, behind, 0, 0, 0, 0, pm::SWP_ZORDER);
}

int GetMinimizedPosition(pm::Hwnd frame, int32_t* x, int32_t* y) {
    pm::Point p{-1, -1};
    pm::QueryMinimizedPos(frame, &p);
    // The start value (-1, -1) survives when the query fills in nothing, and (-1, 0) is what
    // SetMinimizedPosition stores for x = -1; both are reported as no position.
    if (p.x == -1 && (p.y == 0 || p.y == -1)) {
        *x = -1;
        *y = -1;
        return 1;
    }
    *x = p.x;
    *y = ParentHeight(frame) - p.y - 1;
    return 1;
}

int SetMinimizedPosition(pm::Hwnd frame, int32_t x, int32_t y) {
    if (x == -1 || y == -1) {
        pm::SetMinimizedPos(frame, {x, 0});
        return 1;
    }
    // A frame that is minimised now is moved at once; the position is stored in either case, for
    // later use.
    if (pm::GetWindowStyle(frame) & pm::WS_MINIMIZED)
        SetWindowRectInParent(frame, x, y, kMinimizedSize, kMinimizedSize, 1);
    pm::SetMinimizedPos(frame, {x, ParentHeight(frame) - y - 1});
    return 1;
}

bool GetRestoreRect(pm::Hwnd frame, TopDownRect* out) {
    pm::WindowPos r;
    if (!pm::QueryRestorePos(frame, &r)) return false;
    int32_t h = ParentHeight(frame);
    *out = {r.x, h - r.y - r.cy, r.x + r.cx, h - r.y};
    return true;
}

// Uses the flip of a normal window, whatever state the frame is in. With a parent 600 high, top 50
// and cy 200 are stored as y = 350, and GetRestoreRect turns that back into 600 - 350 - 200 = 50.
int SetRestoreRect(pm::Hwnd frame, int32_t x, int32_t top, int32_t cx, int32_t cy) {
    pm::SetRestorePos(frame, x, ParentHeight(frame) - top - cy, cx, cy);
    return 1;
}
