/*
 * Converts between the window system's bottom-up coordinates and the top-down ones used by
 * callers, for window rectangles, points, update areas, icon places and restore rectangles.
 * Heights are queried at the time of the call: the parent's for placing a window, the window's own
 * for areas inside it. Rectangle edges flip as height minus y, but pixel positions as height minus
 * y minus 1, so mixing the two shifts a result by one row. Setters use the inverse of the matching
 * getter's formula, and the two must change together. No state is kept between calls.
 */
#include "desktop/frontend/windows/window_geometry.h"

#include <algorithm>
#include <vector>

#include "desktop/frontend/windows/window_classes.h"
#include "winsys/controls/frame.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// A null window, the desktop and a failed query all give the screen height, so ParentHeight and
// MapPointsTopDown need no case of their own for top-level windows.
int32_t HeightOf(winsys::Hwnd window) {
    winsys::Rect r;
    if (!window || window == winsys::kDesktop || !winsys::QueryWindowRect(window, &r))
        return winsys::QuerySysValue(winsys::SV_CYSCREEN);
    return r.Height();
}

constexpr int32_t kMinimizedSize = 40;

}  // namespace

bool GetWindowSizeRect(winsys::Hwnd window, TopDownRect* out) {
    winsys::Rect r;
    if (!winsys::QueryWindowRect(window, &r)) return false;
    *out = {0, 0, r.Width(), r.Height()};
    return true;
}

int32_t ParentHeight(winsys::Hwnd window) {
    return HeightOf(winsys::GetParent(window));
}

bool GetWindowRectInParent(winsys::Hwnd window, TopDownRect* out) {
    winsys::WindowPos pos;
    if (!winsys::QueryWindowPos(window, &pos)) return false;
    int32_t h = ParentHeight(window);
    // With a parent height of 1000, y 10 and cy 40, a normal window gives top 950 and bottom 990;
    // a minimised one gives top 989 and bottom 949.
    if (pos.fl & winsys::SWP_MINIMIZE)
        *out = {pos.x, h - pos.y - 1, pos.x + pos.cx, h - pos.y - pos.cy - 1};
    else
        *out = {pos.x, h - pos.y - pos.cy, pos.x + pos.cx, h - pos.y};
    return true;
}

bool SetWindowRectInParent(winsys::Hwnd window, int32_t x, int32_t top, int32_t cx, int32_t cy,
                           int redraw) {
    if (!winsys::IsWindow(window)) return false;
    cy = std::max(cy, 0);
    int32_t h = ParentHeight(window);
    uint32_t noRedraw = redraw ? 0 : winsys::SWP_NOREDRAW;
    uint32_t style = winsys::GetWindowStyle(window);
    // An icon is placed by its top row alone, so cy stays out of the y formula; this undoes the
    // minimised top in GetWindowRectInParent.
    if (style & winsys::WS_MINIMIZED)
        return winsys::SetWindowPos(window, 0, x, h - top - 1, cx, cy,
                                    winsys::SWP_MOVE | winsys::SWP_SIZE | noRedraw);
    if (style & winsys::WS_VISIBLE)
        return winsys::SetWindowPos(window, 0, x, h - top - cy, cx, cy,
                                    winsys::SWP_MOVE | winsys::SWP_SIZE | noRedraw);
    // A hidden window is sized first, then moved: two calls.
    winsys::SetWindowPos(window, 0, 0, 0, cx, cy, winsys::SWP_SIZE | noRedraw);
    return winsys::SetWindowPos(window, 0, x, h - top - cy, 0, 0, winsys::SWP_MOVE | noRedraw);
}

bool GetWindowScreenRect(winsys::Hwnd window, TopDownRect* out) {
    TopDownRect r;
    if (!GetWindowRectInParent(window, &r)) return false;
    // Exclusive edges can go through the pixel mapping because its two "minus 1" steps cancel. For
    // a 500-high parent whose bottom is at screen y 200 on a 1000-high screen, top 100 becomes
    // 399, then 599, then 400.
    TopDownPoint corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapPointsTopDown(winsys::GetParent(window), winsys::kDesktop, corners, 2);
    *out = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return true;
}

bool GetTopLevelScreenRect(winsys::Hwnd window, TopDownRect* out) {
    return GetWindowScreenRect(TopLevelAncestor(window), out);
}

void GetScreenRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    *left = 0;
    *top = 0;
    *right = winsys::QuerySysValue(winsys::SV_CXSCREEN);
    *bottom = winsys::QuerySysValue(winsys::SV_CYSCREEN);
}

// Flips into the source's bottom-up system, maps, then flips back with the target's height. Handle
// 0 means the desktop on either side. The caller's points are written only after the mapping
// succeeds, so on failure they keep their old values.
bool MapPointsTopDown(winsys::Hwnd from, winsys::Hwnd to, TopDownPoint* points, int32_t count) {
    if (count < 0) return false;
    int32_t hf = HeightOf(from), ht = HeightOf(to);
    std::vector<winsys::Point> p(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) p[size_t(i)] = {points[i].x, hf - points[i].y - 1};
    if (!winsys::MapWindowPoints(from ? from : winsys::kDesktop, to ? to : winsys::kDesktop,
                                 p.data(), count))
        return false;
    for (int32_t i = 0; i < count; ++i) points[i] = {p[size_t(i)].x, ht - p[size_t(i)].y - 1};
    return true;
}

// Right and bottom are outside. The inverted rectangle of a minimised window therefore contains no
// point, since its top exceeds its bottom.
bool PointInRect(const TopDownRect& r, const TopDownPoint& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

namespace {
winsys::Rect BottomUp(winsys::Hwnd window, const TopDownRect& r) {
    int32_t h = HeightOf(window);
    return {r.left, h - r.bottom, r.right, h - r.top};
}
}  // namespace

bool InvalidateWindowRect(winsys::Hwnd window, const TopDownRect* rect) {
    if (!rect) return winsys::InvalidateRect(window, nullptr, true);
    winsys::Rect r = BottomUp(window, *rect);
    return winsys::InvalidateRect(window, &r, true);
}

bool ValidateWindowRect(winsys::Hwnd window, const TopDownRect* rect) {
    if (!rect) return winsys::ValidateRect(window, nullptr, false);
    winsys::Rect r = BottomUp(window, *rect);
    return winsys::ValidateRect(window, &r, false);
}

bool QueryUpdateRectTopDown(winsys::Hwnd window, TopDownRect* out) {
    winsys::Rect r;
    bool any = winsys::QueryUpdateRect(window, &r);
    int32_t h = HeightOf(window);
    // The rectangle is optional: a caller that passes null still learns from the result whether an
    // update is pending.
    if (out) *out = {r.left, h - r.top, r.right, h - r.bottom};
    return any;
}

bool SetWindowZOrder(winsys::Hwnd window, winsys::Hwnd behind) {
    // Only the z-order flag is passed, so the zero position and size have no effect.
    return winsys::SetWindowPos(window, behind, 0, 0, 0, 0, winsys::SWP_ZORDER);
}

int GetMinimizedPosition(winsys::Hwnd frame, int32_t* x, int32_t* y) {
    // Starting from (-1, -1) makes an unanswered query read as "the system chooses". Y may also be
    // 0 there, because SetMinimizedPosition stores (-1, 0) for an x of -1.
    winsys::Point p{-1, -1};
    winsys::QueryMinimizedPos(frame, &p);
    if (p.x == -1 && (p.y == 0 || p.y == -1)) {
        *x = -1;
        *y = -1;
        return 1;
    }
    *x = p.x;
    *y = ParentHeight(frame) - p.y - 1;
    return 1;
}

int SetMinimizedPosition(winsys::Hwnd frame, int32_t x, int32_t y) {
    if (x == -1 || y == -1) {
        winsys::SetMinimizedPos(frame, {x, 0});
        return 1;
    }
    if (winsys::GetWindowStyle(frame) & winsys::WS_MINIMIZED)
        SetWindowRectInParent(frame, x, y, kMinimizedSize, kMinimizedSize, 1);
    // The place is a pixel position, hence the minus 1: in a 600-high parent, y 560 is stored as
    // 39 and read back as 560.
    winsys::SetMinimizedPos(frame, {x, ParentHeight(frame) - y - 1});
    return 1;
}

bool GetRestoreRect(winsys::Hwnd frame, TopDownRect* out) {
    winsys::WindowPos r;
    if (!winsys::QueryRestorePos(frame, &r)) return false;
    int32_t h = ParentHeight(frame);
    *out = {r.x, h - r.y - r.cy, r.x + r.cx, h - r.y};
    return true;
}

int SetRestoreRect(winsys::Hwnd frame, int32_t x, int32_t top, int32_t cx, int32_t cy) {
    // Inverse of GetRestoreRect: with a parent height of 1000, top 100 and cy 300 are stored as y
    // 600.
    winsys::SetRestorePos(frame, x, ParentHeight(frame) - top - cy, cx, cy);
    return 1;
}

}  // namespace desktop
