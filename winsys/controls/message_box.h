// Message boxes.
//
// MessageBox shows a frame with a title, an optional symbol, the text (wrapped to the box) and
// the buttons the style asks for (MB_*), disables its owner, and runs its own message loop
// until a button is chosen: by the pointer, by Enter (the default button), by Esc (Cancel, or
// the only button of an OK box), by a button's mnemonic letter, or by closing the box (as
// Esc). Tab and the arrow keys move the default. It answers the chosen MBID_*, or MBID_ERROR
// when the box could not be made or a WM_QUIT ended its loop (the WM_QUIT is posted again for
// the loop outside). The owner is enabled again and the focus goes back where it was.
// MB_SYSTEMMODAL disables every other window of the desktop while the box runs, not only
// the owner, so that nothing but the box takes input; all of them are enabled again after.
#pragma once

#include <cstdint>
#include <string_view>

#include "winsys/base/types.h"

namespace winsys {

// Button sets beyond the system's (constants.h), for questions about a file another program
// changed: Overwrite or Save (MBID_YES), Save As... (MBID_NO), Cancel.
inline constexpr uint32_t MB_OVERWRITESAVEASCANCEL = 0x000B;
inline constexpr uint32_t MB_SAVESAVEASCANCEL = 0x000C;

inline constexpr std::string_view kMessageBoxClientClass = "#32";

uint16_t MessageBox(Hwnd parent, Hwnd owner, std::string_view text, std::string_view caption,
                    uint16_t id, uint32_t style);

MResult MessageBoxClientProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);

}  // namespace winsys
