// Windows of the stand-in: start and end of the window system, classes, the window tree,
// window words, positions, visibility, enabling and update regions.
//
// Every window lives in one tree under the desktop. Children are kept in z-order (topmost
// first); each window has a parent (which clips it and moves it) and an optional owner (which
// only matters to the code that asks). A window's procedure is its class's until subclassed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "winsys/base/constants.h"
#include "winsys/base/display_backend.h"
#include "winsys/base/region.h"
#include "winsys/base/tick_clock.h"
#include "winsys/base/types.h"

namespace winsys {

// ---- The window system --------------------------------------------------------------------------
struct InitOptions {
    int32_t width = 1024;  // desktop size in pixels
    int32_t height = 768;
    TickClock* clock = nullptr;               // not owned; none: the monotonic clock
    std::unique_ptr<DisplayBackend> backend;  // none: headless
    size_t queueSize = 1024;                  // posted messages beyond this are refused
};
// Initialize (winsys/session_start.h) starts the window system with these options.
// Destroys every window and drops every resource.
void Terminate();
bool IsInitialized();

// ---- Classes ------------------------------------------------------------------------------------
// Built-in classes are named "#<number>": "#1" frame (frame.h), "#3" push button (button.h),
// "#4" menu (menu.h), "#5" static text (button.h), "#8" scroll bar (scroll_bar.h), "#9" title
// bar (frame.h).
inline constexpr std::string_view kFrameClass = "#1";
inline constexpr std::string_view kButtonClass = "#3";
inline constexpr std::string_view kStaticClass = "#5";
inline constexpr std::string_view kScrollBarClass = "#8";

struct ClassInfo {
    uint32_t style = 0;
    WindowProc proc = nullptr;
    uint32_t wordBytes = 0;
};
// Registers or replaces a class. Built-in names cannot be replaced.
bool RegisterClass(std::string_view name, WindowProc proc, uint32_t style, uint32_t wordBytes);
bool QueryClassInfo(std::string_view name, ClassInfo* out);
std::string QueryClassName(Hwnd hwnd);

// The default processing every procedure ends in.
MResult DefWindowProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);

// ---- Create and destroy -------------------------------------------------------------------------
// What WM_CREATE carries in mp2.
struct CreateInfo {
    const void* ctlData;
    Hwnd parent;
    Hwnd owner;
    std::string_view className;
    std::string_view text;
    uint32_t style;
    int32_t x, y, cx, cy;
    uint16_t id;
};
// Position and size are in the parent, bottom-up. `behind` is HWND_TOP, HWND_BOTTOM or a
// sibling. WM_CREATE goes to the new window; an answer of 1 destroys it and the call answers 0.
// A visible window is invalidated after creation.
Hwnd CreateWindow(Hwnd parent, std::string_view className, std::string_view text, uint32_t style,
                  int32_t x, int32_t y, int32_t cx, int32_t cy, Hwnd owner, Hwnd behind,
                  uint16_t id, const void* ctlData);
// WM_DESTROY goes to the window, then its children are destroyed. Focus, capture, timers and
// posted messages of every destroyed window go with it.
bool DestroyWindow(Hwnd hwnd);
bool IsWindow(Hwnd hwnd);

// ---- Tree ---------------------------------------------------------------------------------------
Hwnd QueryWindow(Hwnd hwnd, Relation relation);
Hwnd GetParent(Hwnd hwnd);
bool SetParent(Hwnd hwnd, Hwnd parent);
bool SetOwner(Hwnd hwnd, Hwnd owner);
bool IsChild(Hwnd hwnd, Hwnd ancestor);  // true when ancestor is hwnd's parent or above
Hwnd WindowFromId(Hwnd parent, uint16_t id);
uint16_t GetWindowId(Hwnd hwnd);
bool SetWindowId(Hwnd hwnd, uint16_t id);

// ---- Procedure, style, words, text
// ----------------------------------------------------------------
WindowProc GetWindowProc(Hwnd hwnd);
// Installs `proc` and answers the previous procedure (none on failure).
WindowProc SubclassWindow(Hwnd hwnd, WindowProc proc);
uint32_t GetWindowStyle(Hwnd hwnd);
// Changes the style bits in `mask` without any other effect (no repaint, no messages).
bool SetWindowBits(Hwnd hwnd, uint32_t value, uint32_t mask);
// Window words: `offset` is a byte offset; out-of-range access fails (answers 0 / false).
uint16_t GetWindowUShort(Hwnd hwnd, uint32_t offset);
bool SetWindowUShort(Hwnd hwnd, uint32_t offset, uint16_t value);
uintptr_t GetWindowPtr(Hwnd hwnd, uint32_t offset);
bool SetWindowPtr(Hwnd hwnd, uint32_t offset, uintptr_t value);
uint32_t GetWindowWordBytes(Hwnd hwnd);
bool SetWindowText(Hwnd hwnd, std::string_view text);
std::string GetWindowText(Hwnd hwnd);
// Presentation parameters: small attribute values kept per window, found by id.
bool SetPresParam(Hwnd hwnd, uint32_t id, const void* value, uint32_t bytes);
uint32_t QueryPresParam(Hwnd hwnd, uint32_t id, void* out, uint32_t bytes);  // bytes copied
bool RemovePresParam(Hwnd hwnd, uint32_t id);

// ---- Position and state -------------------------------------------------------------------------
struct WindowPos {
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    Hwnd hwnd = 0;
    uint32_t fl = 0;  // SWP_*: asked for (WM_ADJUSTWINDOWPOS), or the state (QueryWindowPos)
    Hwnd behind = 0;  // with SWP_ZORDER; 0 leaves the z-order alone
};
// Flags are SWP_*. First WM_ADJUSTWINDOWPOS goes to the window with the asked-for position,
// which the procedure may change (a frame turns SWP_MAXIMIZE into its maximised rectangle);
// its answer's AWP_ACTIVATE / AWP_DEACTIVATE decide activation (the default procedure answers
// what SWP_ACTIVATE / SWP_DEACTIVATE ask). Moving or sizing invalidates the area left in the
// parent and the whole window at its new place; WM_SIZE goes out when the size changed,
// WM_MOVE to classes with CS_MOVENOTIFY when the place changed, and WM_WINDOWPOSCHANGED last
// when anything changed.
bool SetWindowPos(Hwnd hwnd, Hwnd behind, int32_t x, int32_t y, int32_t cx, int32_t cy,
                  uint32_t flags);
bool QueryWindowPos(Hwnd hwnd, WindowPos* out);
bool QueryWindowRect(Hwnd hwnd, Rect* out);  // (0, 0, cx, cy)
bool ShowWindow(Hwnd hwnd, bool show);
bool EnableWindow(Hwnd hwnd, bool enable);
bool IsWindowEnabled(Hwnd hwnd);
// True while the window and every window it lies in are enabled: only then does it take the
// user's keys and clicks. A frame disabled behind a modal box or form passes none of them to
// the windows inside it.
bool TakesInput(Hwnd hwnd);
// The window that holds the input while the top-level window `top` is disabled behind it: the
// topmost shown top-level frame that takes input and that `top` owns, directly or through the
// windows that own it; 0 when there is none.
Hwnd ModalHolderOf(Hwnd top);
// Visible: the window and all its ancestors have WS_VISIBLE.
bool IsWindowVisible(Hwnd hwnd);
// Maps points from one window's coordinates to another's (0 or kDesktop: the desktop).
bool MapWindowPoints(Hwnd from, Hwnd to, Point* points, int32_t count);
// The visible, topmost descendant of `parent` under `p` (parent coordinates); with
// `children` false only direct children are considered. 0 when the point is outside.
Hwnd WindowFromPoint(Hwnd parent, Point p, bool children);

// ---- Update regions
// ------------------------------------------------------------------------------- `rect` none: the
// whole window. With `children` the visible children's parts are added to their own update regions
// too. Invisible windows ignore invalidation; a window with WS_SYNCPAINT is painted at once.
bool InvalidateRect(Hwnd hwnd, const Rect* rect, bool children);
bool InvalidateRegion(Hwnd hwnd, const Region& region, bool children);
bool ValidateRect(Hwnd hwnd, const Rect* rect, bool children);
// Bounding rectangle of the update region; false when it is empty.
bool QueryUpdateRect(Hwnd hwnd, Rect* out);
// Sends WM_PAINT now to the window and every descendant that has an update region.
bool UpdateWindow(Hwnd hwnd);
// Moves the pixels of `scroll` (window coordinates; none: the whole window) by (dx, dy),
// clipped to `clip` (none: the window), and invalidates the uncovered part.
bool ScrollWindow(Hwnd hwnd, int32_t dx, int32_t dy, const Rect* scroll, const Rect* clip);

}  // namespace winsys
