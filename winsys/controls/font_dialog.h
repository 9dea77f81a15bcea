// The font dialog: a modal frame offering faces, a size, the style (bold, italic, underline,
// strike-out) and a sample drawn in all three.
//
// The face list takes Up and Down (and a click on a face); digits, "." and Backspace type the
// size in points (one decimal at most); a style box is toggled by a click or by Alt and its
// underlined letter (B, I, U, K); Enter or OK accepts, Esc, Cancel or closing the frame
// cancels. Its loop runs through the idle hook, so a test script answers it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winsys/base/types.h"

namespace winsys {

inline constexpr std::string_view kFontDialogClientClass = "#33";

struct FontDialogRequest {
    std::string title;
    std::vector<std::string> faces;  // offered, in this order
    std::string face;                // in: the face to start from; out: the chosen one
    int32_t pointSize = 100;         // tenths of a point, in and out
    // FATTR_SEL_*, in and out: the style boxes start from and set the bold, italic, underscore
    // and strike-out bits; the other bits are carried through.
    uint16_t selection = 0;
    uint32_t foreground = 0x000000;  // sample colors, RGB
    uint32_t background = 0xFFFFFF;
    Hwnd owner = 0;
};

// True when the user accepted (the request then holds the choice).
bool FontDialog(FontDialogRequest* request);

MResult FontDialogClientProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);

}  // namespace winsys
