// Cascading, tiling and arranging the icons of MDI children.
#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/window_state.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

// Each window takes 27/40 of the area, one step right of and below the last; when an edge would be
// passed, both offsets return to 0. In an 800 by 600 area with steps of 24, windows are 540 by
// 405, nine fit, and the tenth lies exactly on the first.
void CascadeLayout(int32_t width, int32_t height, int32_t count, MdiRect* out) {
    int32_t cx = width * 27 / 40, cy = height * 27 / 40;
    int32_t dx = QuerySystemMetric(30) + QuerySystemMetric(32);
    int32_t dy = QuerySystemMetric(31) + QuerySystemMetric(33);
    int32_t x = 0, y = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (x + cx > width || y + cy > height) x = y = 0;
        out[i] = {x, y, cx, cy};
        x += dx;
        y += dy;
    }
}

// Fills columns from left to right; `out` needs room for `count` rectangles. Seven windows give r
// = 2 and c = 3, so two columns hold 2 and the last holds 3; 'H' swaps r and c, which gives two
// columns of 3 and 4.
void TileLayout(int32_t width, int32_t height, int32_t count, char direction, MdiRect* out) {
    if (count <= 0) return;
    int32_t r = int32_t(std::sqrt(double(count)));
    while ((r + 1) * (r + 1) <= count) ++r;  // exact integer square root
    while (r * r > count) --r;
    int32_t c = r + (count - r * r) / r;
    if (direction == 'H') std::swap(r, c);
    int32_t shortColumns = c * r + c - count;  // these hold r windows, the others r + 1
    int32_t index = 0, x = 0;
    for (int32_t col = 0; col < c; ++col) {
        // The first columns take one pixel each of the remainder, so the widths add up to the full
        // width: 100 over three columns is 34, 33, 33. Row heights work the same way.
        int32_t w = width / c + (col < width % c ? 1 : 0);
        int32_t k = col < shortColumns ? r : r + 1;
        int32_t y = 0;
        for (int32_t row = 0; row < k && index < count; ++row) {
            int32_t h = height / k + (row < height % k ? 1 : 0);
            out[index++] = {x, y, w, h};
            y += h;
        }
        x += w;
    }
}

void ArrangeMdiChildren(winsys::Hwnd mdiClient, char mode, char direction) {
    winsys::Rect client;
    if (!winsys::QueryWindowRect(mdiClient, &client)) return;
    // The front child is restored first: while it is maximised, its frame subclass replaces a
    // requested place with the maximised rectangle.
    if (mode == 'C' || mode == 'T') {
        winsys::Hwnd top = GetTopChildWindow(mdiClient);
        if (top && QueryWindowState(top) == 'M') SetWindowState(top, 'N');
    }
    std::vector<winsys::Hwnd> icons, windows;
    std::vector<winsys::Hwnd> order;
    for (winsys::Hwnd w = GetTopChildWindow(mdiClient); w;
         w = winsys::QueryWindow(w, winsys::Relation::kNext))
        if (winsys::WindowFromId(w, winsys::FID_CLIENT)) order.push_back(w);
    // Cascading raises the windows one by one, so it must start from the back for the front window
    // to end in front again. Tiling lowers them one by one from the front, which keeps the
    // stacking too.
    if (mode == 'C') std::reverse(order.begin(), order.end());
    for (winsys::Hwnd w : order) (QueryWindowState(w) == 'I' ? icons : windows).push_back(w);
    int32_t tx = std::max(1, g_screen_metrics.layoutTwipsX),
            ty = std::max(1, g_screen_metrics.layoutTwipsY);
    if (mode == 'A' && !icons.empty()) {
        int32_t cell = std::max(98, 2 * winsys::QuerySysValue(winsys::SV_CXICON));
        int32_t gap = 30 / tx, left = 339 / tx;
        int32_t rowHeight = 480 / ty + winsys::QuerySysValue(winsys::SV_CYICON);
        int32_t spread = 0;
        // Finds the first column j that does not fit and shares the leftover width among the j
        // icons before it. With left 22, gap 2, cell 98 and a client 500 wide, column 4 would
        // start at 422; the 76 spare pixels give a spread of 19.
        for (int32_t j = 1; j <= int32_t(icons.size()); ++j) {
            int32_t xj = left + j * (gap + cell);
            if (xj + cell > client.right) {
                spread = std::max(0, client.right - xj - gap) / j;
                break;
            }
        }
        int32_t x = spread + left, row = 0;
        for (winsys::Hwnd w : icons) {
            if (x + cell > client.right) {
                ++row;
                x = spread + left;
            }
            int32_t y = 482 / ty + row * (rowHeight + 300 / ty);
            winsys::SetWindowPos(w, 0, x, y, 0, 0, winsys::SWP_MOVE);
            x += spread + gap + cell;
        }
    }
    if ((mode == 'C' || mode == 'T') && !windows.empty() &&
        (client.Width() > 10 || client.Height() > 10)) {
        int32_t height = client.Height();
        // Iconised children keep a strip at the bottom, so the layout gets less height.
        if (!icons.empty())
            height -= 2 * winsys::QuerySysValue(winsys::SV_CYMENU) +
                      winsys::QuerySysValue(winsys::SV_CYICON) + 100 / ty;
        std::vector<MdiRect> rects(windows.size());
        if (mode == 'C')
            CascadeLayout(client.Width(), height, int32_t(windows.size()), rects.data());
        else
            TileLayout(client.Width(), height, int32_t(windows.size()), direction, rects.data());
        // The layout counts y down from the top, the window system up from the bottom: y 0 with
        // height 405 in a client 600 high becomes 195.
        for (size_t i = 0; i < windows.size(); ++i) {
            const MdiRect& r = rects[i];
            // Against the full client height: with icons the windows stay above their row.
            winsys::SetWindowPos(windows[i], mode == 'C' ? winsys::HWND_TOP : winsys::HWND_BOTTOM,
                                 r.x, client.Height() - r.y - r.cy, r.cx, r.cy,
                                 winsys::SWP_MOVE | winsys::SWP_SIZE | winsys::SWP_ZORDER);
        }
    }
}

// Two windows end up one above the other with 'H' and side by side with 'V'.
void TileMdiClient(winsys::Hwnd mdiClient, uint32_t flags) {
    ArrangeMdiChildren(mdiClient, 'T', (flags & 2) ? 'H' : 'V');
}

void CascadeMdiClient(winsys::Hwnd mdiClient) {
    ArrangeMdiChildren(mdiClient, 'C', 'V');
}

void ArrangeMdiClientIcons(winsys::Hwnd mdiClient) {
    ArrangeMdiChildren(mdiClient, 'A', 'V');
}

}  // namespace desktop
