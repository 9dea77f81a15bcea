// Moving and sizing a window with the pointer or the keyboard.
//
// The tracking loop takes the pointer capture and the keyboard grab, fetches every message
// itself, applies pointer moves and arrow keys to the tracked rectangle (the edges TF_* names),
// and dispatches everything else, so that paints and timers go on while the user drags.
#include <algorithm>

#include "winsys/controls/frame.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/session.h"

namespace winsys {

namespace {

// Applies a move of the edges in `fs` by (dx, dy) to `start`, within the limits of `info`.
Rect Moved(const Rect& start, const TrackInfo& info, int32_t dx, int32_t dy) {
    Rect r = start;
    uint32_t fs = info.fs;
    int32_t gx = std::max(1, info.cxGrid), gy = std::max(1, info.cyGrid);
    if (fs & TF_GRID) {
        dx = dx / gx * gx;
        dy = dy / gy * gy;
    }
    if ((fs & TF_MOVE) == TF_MOVE) {
        r = start.Offset(dx, dy);
        if (fs & TF_ALLINBOUNDARY) {
            const Rect& b = info.rclBoundary;
            int32_t x = std::clamp(r.left, b.left, std::max(b.left, b.right - r.Width()));
            int32_t y = std::clamp(r.bottom, b.bottom, std::max(b.bottom, b.top - r.Height()));
            r = r.Offset(x - r.left, y - r.bottom);
        }
        return r;
    }
    int32_t minW = std::max(0, info.ptlMinTrackSize.x), minH = std::max(0, info.ptlMinTrackSize.y);
    int32_t maxW = std::max(minW, info.ptlMaxTrackSize.x ? info.ptlMaxTrackSize.x : kCoordLimit);
    int32_t maxH = std::max(minH, info.ptlMaxTrackSize.y ? info.ptlMaxTrackSize.y : kCoordLimit);
    if (fs & TF_LEFT) r.left = std::clamp(start.left + dx, start.right - maxW, start.right - minW);
    if (fs & TF_RIGHT) r.right = std::clamp(start.right + dx, start.left + minW, start.left + maxW);
    if (fs & TF_BOTTOM)
        r.bottom = std::clamp(start.bottom + dy, start.top - maxH, start.top - minH);
    if (fs & TF_TOP) r.top = std::clamp(start.top + dy, start.bottom + minH, start.bottom + maxH);
    return r;
}

void Show(Hwnd window, const Rect& r) {
    // The window follows as it goes; WM_ADJUSTWINDOWPOS is not asked to change it again.
    SetWindowPos(window, 0, r.left, r.bottom, r.Width(), r.Height(), SWP_MOVE | SWP_SIZE);
}

}  // namespace

bool TrackRect(Hwnd window, TrackInfo* info) {
    if (!IsWindow(window) || !info) return false;
    Session& s = S();
    Rect start = ClampRect(info->rclTrack);
    Point anchor = QueryMsgPos();  // where the pointer was when tracking was asked for
    Point last = anchor;     // the pointer as the last move reported it
    int32_t kx = 0, ky = 0;  // keyboard offset
    Hwnd oldCapture = QueryCapture();
    Hwnd oldGrab = s.keyboardGrab;
    SetCapture(window);
    s.keyboardGrab = window;
    bool accepted = false, done = false;
    Rect now = start;
    QueueMessage m;
    while (!done) {
        if (!GetMsg(&m, 0, 0, 0)) {
            PostMsg(0, WM_QUIT, m.mp1, 0);  // the loop above ours ends too
            break;
        }
        if (!IsWindow(window)) break;
        // The pointer and the keys belong to the tracking while it runs, also what was queued
        // for other windows before it began.
        bool ours = IsMouseMessage(m.msg) || (m.msg == WM_CHAR && m.hwnd);
        if (ours && m.msg == WM_MOUSEMOVE) {
            last = m.pointer;
            now = Moved(start, *info, m.pointer.x - anchor.x + kx, m.pointer.y - anchor.y + ky);
            Show(window, now);
        } else if (ours && (m.msg == WM_BUTTON1UP || m.msg == WM_BUTTON1DOWN)) {
            accepted = true;
            done = true;
        } else if (ours && m.msg == WM_CHAR && !(LowWord(m.mp1) & KC_KEYUP) &&
                   (LowWord(m.mp1) & KC_VIRTUALKEY)) {
            switch (HighWord(m.mp2)) {
                case VK_LEFT:
                    kx -= info->cxKeyboard;
                    break;
                case VK_RIGHT:
                    kx += info->cxKeyboard;
                    break;
                case VK_UP:
                    ky += info->cyKeyboard;
                    break;
                case VK_DOWN:
                    ky -= info->cyKeyboard;
                    break;
                case VK_ENTER:
                case VK_NEWLINE:
                    accepted = true;
                    done = true;
                    break;
                case VK_ESC:
                    done = true;
                    break;
                default:
                    break;
            }
            if (!done) {
                now = Moved(start, *info, last.x - anchor.x + kx, last.y - anchor.y + ky);
                Show(window, now);
            }
        } else if (!(ours && (IsMouseMessage(m.msg) || m.msg == WM_CHAR))) {
            DispatchMsg(m);
        }
    }
    if (S().keyboardGrab == window) S().keyboardGrab = oldGrab;
    if (QueryCapture() == window) SetCapture(IsWindow(oldCapture) ? oldCapture : 0);
    if (!IsWindow(window)) return false;
    if (!accepted) {
        Show(window, start);
        return false;
    }
    info->rclTrack = now;
    return true;
}

}  // namespace winsys
