// Scroll bars: the built-in class "#8".
//
// A scroll bar keeps a range (first..last), a slider position and a thumb size (visible of
// total). It answers SBM_SETSCROLLBAR, SBM_SETPOS, SBM_QUERYPOS, SBM_QUERYRANGE and
// SBM_SETTHUMBSIZE, and tells its owner WM_VSCROLL or WM_HSCROLL (its id; position | SB_* <<
// 16): SB_LINEUP / SB_LINEDOWN from the arrows, SB_PAGEUP / SB_PAGEDOWN from the track,
// SB_SLIDERTRACK while the slider is dragged and SB_SLIDERPOSITION where it is let go, and
// SB_ENDSCROLL when the button is released. The bar never moves its own position for line and
// page requests: the owner answers with SBM_SETPOS. A bar with an empty range is disabled.
// Vertical bars count from the top (the first position has the slider at the top).
#pragma once

#include "winsys/base/types.h"

namespace winsys {

MResult ScrollBarProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);

}  // namespace winsys
