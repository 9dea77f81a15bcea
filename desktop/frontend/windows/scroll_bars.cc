/*
 * Reads and sets scroll bars by sending messages: the window and letter are first resolved to a
 * bar handle, and a zero handle ends the call with 0 or false. Outgoing positions and limits are
 * cut to 16 bits, so 65537 arrives as 1.
 */
#include "desktop/frontend/windows/scroll_bars.h"

#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

winsys::Hwnd BarOf(winsys::Hwnd window, char bar) {
    if (bar == 'H') return winsys::WindowFromId(window, winsys::FID_HORZSCROLL);
    if (bar == 'V') return winsys::WindowFromId(window, winsys::FID_VERTSCROLL);
    return winsys::IsWindow(window) ? window : 0;
}

}  // namespace

bool SetScrollBarPos(winsys::Hwnd window, int32_t position, char bar) {
    winsys::Hwnd b = BarOf(window, bar);
    return b && winsys::SendMsg(b, winsys::SBM_SETPOS, winsys::MParam(uint16_t(position)), 0);
}

void GetScrollBarRange(winsys::Hwnd window, int32_t* first, int32_t* last, char bar) {
    winsys::Hwnd b = BarOf(window, bar);
    winsys::MResult r = b ? winsys::SendMsg(b, winsys::SBM_QUERYRANGE, 0, 0) : 0;
    *first = winsys::LowWord(r);
    *last = winsys::HighWord(r);
}

int32_t GetScrollBarPos(winsys::Hwnd window, char bar) {
    winsys::Hwnd b = BarOf(window, bar);
    return b ? winsys::LowWord(winsys::SendMsg(b, winsys::SBM_QUERYPOS, 0, 0)) : 0;
}

winsys::MResult ApplyScrollInfo(winsys::Hwnd window, const ScrollInfoRecord& info, char bar) {
    winsys::Hwnd b = BarOf(window, bar);
    if (!b) return 0;
    winsys::MResult last = 0;
    if (info.flags & 1) {
        int32_t hi = info.maximum;
        // With 0x80 a minimum of 5 and a maximum of 3 are sent as 5..5; without it they go out as
        // 5..3.
        if ((info.flags & 0x80) && info.minimum >= info.maximum) hi = info.minimum;
        // This message also carries a position, the minimum, so a wanted position has to be sent
        // after it.
        last = winsys::SendMsg(b, winsys::SBM_SETSCROLLBAR, winsys::MParam(uint16_t(info.minimum)),
                               winsys::MakeParam(uint16_t(info.minimum), uint16_t(hi)));
    }
    if (info.flags & 2) {
        // Summed in 64 bits so that a large page cannot overflow. A page of 10 over 0..90 gives
        // 100, a thumb of one tenth.
        int64_t total = int64_t(info.page) + info.maximum - info.minimum;
        last = winsys::SendMsg(b, winsys::SBM_SETTHUMBSIZE,
                               winsys::MakeParam(uint16_t(info.page), uint16_t(total)), 0);
    }
    if (info.flags & 4)
        last = winsys::SendMsg(b, winsys::SBM_SETPOS, winsys::MParam(uint16_t(info.position)), 0);
    return last;
}

}  // namespace desktop
