// Color conversions and the system colors the front end caches.
//
// The program's colors are COLORREF (red in the low byte, blue in the third); the window
// system takes RGB (blue low, red in the third byte). The conversion is its own inverse.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

// Exchanges the red and blue bytes and clears the top byte.
inline constexpr uint32_t ColorRefToRgb(uint32_t value) {
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

// -5 black and -4 light yellow without asking; any other index the system color as COLORREF.
uint32_t GetSysColorRef(int32_t index);
// A color word of the default color table as a COLORREF: a system color number (top bit
// set; 8 the output text, 5 the dialog background, 13 and 14 the selection background and text)
// becomes that system color, anything else keeps its low 24 bits.
uint32_t MapSystemColor(uint32_t word);
// Entry point of this interface; nothing in the editor calls it yet.
bool SetPresColor(winsys::Hwnd window, uint32_t presParamId, uint32_t colorRef);
// Refreshes the four cached button colors of `g_screen_metrics` (at start and when the system
// colors change).
void CacheButtonColors();

}  // namespace desktop
