// Scroll bars addressed by a letter: 'H' the frame's horizontal bar, 'V' its vertical bar,
// anything else the window itself (a scroll bar). A missing bar does nothing (answers 0).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

struct ScrollInfoRecord {
    uint32_t size = 0;
    uint32_t flags = 0;  // 1 range, 2 page, 4 position, 0x80 keep an empty range as min..min
    int32_t minimum = 0, maximum = 0;
    uint32_t page = 0;
    int32_t position = 0;
};

bool SetScrollBarPos(winsys::Hwnd window, int32_t position, char bar);
void GetScrollBarRange(winsys::Hwnd window, int32_t* first, int32_t* last, char bar);
int32_t GetScrollBarPos(winsys::Hwnd window, char bar);
// Range, then thumb (page of page + maximum - minimum), then position, as the flags ask;
// answers the last answer of the bar.
winsys::MResult ApplyScrollInfo(winsys::Hwnd window, const ScrollInfoRecord& info, char bar);

}  // namespace desktop
