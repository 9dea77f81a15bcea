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

#include "winsys/base/types.h"

namespace winsys {

// Check boxes and radio buttons (the low four bits of a button's style). The automatic kinds
// change their own state when clicked; the others leave it to their owner.
inline constexpr uint32_t BS_CHECKBOX = 0x0001;
inline constexpr uint32_t BS_AUTOCHECKBOX = 0x0002;
inline constexpr uint32_t BS_RADIOBUTTON = 0x0003;
inline constexpr uint32_t BS_AUTORADIOBUTTON = 0x0004;
inline constexpr uint32_t BS_3STATE = 0x0005;
inline constexpr uint32_t BS_AUTO3STATE = 0x0006;
inline constexpr uint32_t BS_PRIMARYSTYLES = 0x000F;
inline constexpr uint32_t BM_QUERYCHECK = 0x0124;  // (0; 0) the check state
inline constexpr uint32_t BM_SETCHECK = 0x0125;    // (0, 1 or 2 for the third state; 0) old state
// Notification codes of WM_CONTROL from a check box or radio button (mp2: the button).
inline constexpr uint16_t BN_CLICKED = 1;
inline constexpr uint16_t BN_DBLCLICKED = 2;

inline constexpr uint32_t SS_TEXT = 0x0001;
inline constexpr uint32_t SS_GROUPBOX = 0x0002;
inline constexpr uint32_t SS_KINDS = 0x000F;  // the kind bits of a static's style

// The pointer side of every button kind: button 1 down captures the pointer and shows the
// button pressed (window word 0), moves show it pressed only while the pointer is over it,
// button 1 up lets the pointer go. kClicked when the press ended over the button.
enum class ButtonPress { kNotPointer, kTracking, kClicked };
ButtonPress TrackButtonPress(Hwnd hwnd, uint32_t msg, MParam mp1);

MResult ButtonProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);
MResult StaticProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);

}  // namespace winsys
