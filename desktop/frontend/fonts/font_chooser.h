// The font dialog in the program's own vocabulary, and ChooseFont behind the macro built-in.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/fonts/font_matching.h"
#include "winsys/base/types.h"

namespace desktop {

// Flags: 1 the screen even with a printer space, 2 printer fonts, 0x800 bitmap fonts only,
// 0x4000 fixed-width only, 0x20000 outline only. The request goes in and, on OK (1), comes back
// as the chosen font; `sizeOut` gets the chosen size in tenths of a point.
int FontDialog(int32_t* sizeOut, const char* title, bool printer, winsys::Hwnd owner,
               LogFontRecord* request, uint32_t flags, uint32_t foreground, uint32_t background);
// face: an lstr of at most `faceCapacity` bytes; size in: points (or a negative cell size), out:
// tenths of a point; style bits 1 bold, 2 italic, 4 strike-out, 8 underline, 0x200 printer
// (set by flag 2). 0; -2029 when the font cannot be entered in the font table; -2087 when the
// dialog is cancelled (face, size and character set stay as they were).
int32_t ChooseFont(uint32_t flags, lstr* face, int32_t faceCapacity, int32_t* size,
                   uint32_t* style, uint32_t* charSet, uint32_t sampleRgb);

}  // namespace desktop
