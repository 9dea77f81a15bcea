/*
 * Repositions the bars docked around the main client after one side has changed, then has a given
 * window lay out its client again. The docked frames are looked up afresh and stored in the main
 * frame's state, the neighbors of the changed side are moved, and the window's client is told to
 * lay itself out. The last stage does not depend on the moves: it also runs when there is no main
 * client to measure.
 */
#include "desktop/frontend/windows/docked_windows.h"

#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/window_record.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Sides count from 1 and the arrays from 0, hence `side - 1` throughout: kRight (3) is element 2.
enum DockSide : int32_t { kLeft = 1, kTop = 2, kRight = 3, kBottom = 4 };
// The gap between a bar and what lies beside it.
constexpr int32_t kGap = 2;

// A docked bar's frame and size (all 0 when the side has none).
struct Bar {
    winsys::Hwnd frame = 0;
    int32_t width = 0, height = 0;
};

// The bar docked on the side, as the MDI frame object names it; the main frame lays out the
// same windows.
Bar DockedBar(const WindowRecord* mdi_frame, int32_t side) {
    Bar bar;
    const int32_t id = mdi_frame != nullptr ? mdi_frame->docked_bars[side - 1] : 0;
    const WindowRecord* w = id != 0 && IsWindowIdValid(id) ? GetWindowRecord(id) : nullptr;
    // The record can be valid while its window is gone, so the handle is checked too. On failure
    // the bar stays all 0, and its size can enter the sums below without a test.
    if (w == nullptr || w->frame_handle == 0 || !winsys::IsWindow(winsys::Hwnd(w->frame_handle)))
        return bar;
    bar.frame = winsys::Hwnd(w->frame_handle);
    TopDownRect r;
    if (GetWindowSizeRect(bar.frame, &r)) {
        bar.width = r.right - r.left;
        bar.height = r.bottom - r.top;
    }
    return bar;
}

void InvalidateChildren(const WindowRecord* window) {
    const WindowRecord* first = window->first_child;
    const WindowRecord* w = first;
    while (w != nullptr) {
        if ((w->window_flags & kWindowHidden) == 0 && w->frame_handle != 0)
            InvalidateWindowRect(winsys::Hwnd(w->frame_handle), nullptr);
        w = w->sibling_next;
        // The sibling list may be a ring, so the walk stops on coming back to the first child as
        // well as at null.
        if (w == first) break;
    }
}

}  // namespace

int32_t LayoutDockedWindows(int32_t window_id, int32_t side) {
    const WindowRecord* mdi_frame =
        IsWindowIdValid(kMdiFrameRecordId) ? GetWindowRecord(kMdiFrameRecordId) : nullptr;
    Bar bars[4];
    MainFrameState& main = MainFrame();
    for (int32_t s = kLeft; s <= kBottom; ++s) {
        bars[s - 1] = DockedBar(mdi_frame, s);
        // Stored for a side without a bar too, so that the 0 replaces the handle of a bar that has
        // gone.
        main.docked[s - 1] = bars[s - 1].frame;
    }
    const Bar& left = bars[kLeft - 1];
    const Bar& top = bars[kTop - 1];
    const Bar& right = bars[kRight - 1];
    const Bar& bottom = bars[kBottom - 1];
    TopDownRect area;
    if (main.client != 0 && GetWindowSizeRect(main.client, &area)) {
        const int32_t width = area.right - area.left, height = area.bottom - area.top;
        const int32_t status = StatusLineHeight();
        // Example: a client 600 high, a top bar of 30 and a status line of 20 give 546. A side bar
        // then runs from 32 to 578, two pixels short of the status line at 580.
        const int32_t side_height = height - top.height - status - 2 * kGap;
        if (side == kTop && left.frame != 0)
            SetWindowRectInParent(left.frame, 0, top.height + kGap, left.width, side_height, 1);
        if ((side == kTop || side == kBottom) && right.frame != 0)
            SetWindowRectInParent(right.frame, width - right.width, top.height + kGap,
                                  right.width, side_height, 1);
        if (side == kLeft && bottom.frame != 0)
            SetWindowRectInParent(bottom.frame, left.width, height - status - bottom.height - kGap,
                                  width - left.width, bottom.height, 1);
    }
    const WindowRecord* window =
        window_id != 0 && IsWindowIdValid(window_id) ? GetWindowRecord(window_id) : nullptr;
    if (window == nullptr || window->client_handle == 0) return 0;
    const winsys::Hwnd client = winsys::Hwnd(window->client_handle);
    InvalidateWindowRect(client, nullptr);
    const winsys::MResult answer = winsys::SendMsg(client, WM_RELAYOUT_CLIENT, 0, 0);
    // SendMsg returns after the client has handled the message, so the children are invalidated
    // once the new layout is done.
    InvalidateChildren(window);
    return int32_t(answer);
}

}  // namespace desktop
