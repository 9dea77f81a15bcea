// Check boxes, three-state boxes and radio buttons: the button class ("#3") with a style of
// BS_CHECKBOX to BS_AUTO3STATE (internal to winsys; ButtonProc hands these styles here).
//
// The button draws a small box (a round one for radio buttons) at its left edge, vertically
// centred, with its text to the right. A click (button 1 pressed and released over it, a double
// click, BM_CLICK, or Space while it has the keys) first changes the state of the automatic
// kinds (a check box alternates 0 and 1, a three-state box runs 0, 1, 2, a radio button checks
// itself and clears the automatic radio buttons beside it), then sends WM_CONTROL (its id |
// BN_CLICKED or BN_DBLCLICKED << 16; the button) to its owner, else its parent. The other kinds
// keep their state until told with BM_SETCHECK.
//
// Window words: 0 pressed (1 while button 1 is down over it), 2 the check state (0, 1, 2), 4
// set while a double click is being pressed.
#pragma once

#include "winsys/base/types.h"
#include "winsys/controls/button.h"

namespace winsys {

bool IsCheckButtonStyle(uint32_t style);
MResult CheckButtonProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);

}  // namespace winsys
