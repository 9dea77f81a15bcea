// Push buttons ("#3") and static text ("#5").
//
// A push button draws its text on a raised face (a dark outline with BS_DEFAULT) and, when
// clicked (button 1 pressed and released over it, BM_CLICK, or Space or Enter while it has
// the keys), posts WM_COMMAND (its id; CMDSRC_PUSHBUTTON | pointer << 16) to its owner, else
// its parent. Check boxes and radio buttons are buttons of their own styles (check_button.h).
// A static with SS_TEXT draws its text on the dialog background, one with SS_GROUPBOX an
// etched frame with its text in the top edge (the inside is left to the parent); other statics
// draw nothing of their own.
#pragma once

#include "platform/pm/pm_types.h"

namespace pm {

inline constexpr uint32_t SS_TEXT = 0x0001;
inline constexpr uint32_t SS_GROUPBOX = 0x0002;
inline constexpr uint32_t SS_KINDS = 0x000F;  // the kind bits of a static's style

MResult ButtonProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);
MResult StaticProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);

}  // namespace pm
