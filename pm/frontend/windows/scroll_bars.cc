/*
 * Sets and reads scroll bars through SBM_ messages. The `bar` letter picks the window's horizontal
 * or vertical bar, and other letters mean that the window is itself the bar. Values are cut to 16
 * bits on the way, and a missing bar yields false or 0.
 */
#include "pm/frontend/windows/scroll_bars.h"

#include "winsys/message_loop.h"
#include "winsys/window.h"

namespace {

pm::Hwnd BarOf(pm::Hwnd window, char bar) {
    if (bar == 'H') return pm::WindowFromId(window, pm::FID_HORZSCROLL);
    if (bar == 'V') return pm::WindowFromId(window, pm::FID_VERTSCROLL);
    return pm::IsWindow(window) ? window : 0;
}

}  // namespace

bool SetScrollBarBounds(pm::Hwnd window, int32_t first, int32_t last, char bar) {
    pm::Hwnd b = BarOf(window, bar);
    // `first` is sent as the position too, so new bounds move the thumb to the start; set the
    // position afterwards.
    return b && pm::SendMsg(b, pm::SBM_SETSCROLLBAR, pm::MParam(uint16_t(first)),
                            pm::MakeParam(uint16_t(first), uint16_t(last)));
}

bool SetScrollBarPos(pm::Hwnd window, int32_t position, char bar) {
    pm::Hwnd b = BarOf(window, bar);
    return b && pm::SendMsg(b, pm::SBM_SETPOS, pm::MParam(uint16_t(position)), 0);
}

bool SetScrollBarThumb(pm::Hwnd window, int32_t visible, int32_t total, char bar) {
    pm::Hwnd b = BarOf(window, bar);
    return b && pm::SendMsg(b, pm::SBM_SETTHUMBSIZE,
                            pm::MakeParam(uint16_t(visible), uint16_t(total)), 0);
}

void GetScrollBarRange(pm::Hwnd window, int32_t* first, int32_t* last, char bar) {
    pm::Hwnd b = BarOf(window, bar);
    // Without a bar both ends of the range come out as 0.
    pm::MResult r = b ? pm::SendMsg(b, pm::SBM_QUERYRANGE, 0, 0) : 0;
    *first = pm::LowWord(r);
    *last = pm::HighWord(r);
}

int32_t GetScrollBarPos(pm::Hwnd window, char bar) {
    pm::Hwnd b = BarOf(window, bar);
    return b ? pm::LowWord(pm::SendMsg(b, pm::SBM_QUERYPOS, 0, 0)) : 0;
}

pm::MResult ApplyScrollInfo(pm::Hwnd window, const ScrollInfoRecord& info, char bar) {
    pm::Hwnd b = BarOf(window, bar);
    if (!b) return 0;
    pm::MResult last = 0;
    if (info.flags & 1) {
        int32_t hi = info.maximum;
        // Flag 0x80 turns an empty or reversed range into a single position: minimum 0 and maximum
        // -1 give 0 to 0.
        if ((info.flags & 0x80) && info.minimum >= info.maximum) hi = info.minimum;
        last = pm::SendMsg(b, pm::SBM_SETSCROLLBAR, pm::MParam(uint16_t(info.minimum)),
                           pm::MakeParam(uint16_t(info.minimum), uint16_t(hi)));
    }
    if (info.flags & 2) {
        // The range holds only the reachable positions, so the page is added to get the full
        // extent: page 20 with range 0 to 80 gives 100. The sum is made in 64 bits so that it
        // cannot overflow before it is cut.
        int64_t total = int64_t(info.page) + info.maximum - info.minimum;
        last = pm::SendMsg(b, pm::SBM_SETTHUMBSIZE,
                           pm::MakeParam(uint16_t(info.page), uint16_t(total)), 0);
    }
    // Comes last because setting the range above moves the thumb to the minimum.
    if (info.flags & 4) last = pm::SendMsg(b, pm::SBM_SETPOS, pm::MParam(uint16_t(info.position)), 0);
    // The reply to the last message sent, or 0 if no flag asked for one.
    return last;
}
