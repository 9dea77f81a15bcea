/*
 * Turns color indexes and color words into COLORREF values, and passes colors the other way to the
 * window system. Red and blue are exchanged on both crossings, while constants written here are
 * already COLORREFs.
 */
#include "desktop/frontend/windows/colors.h"

#include "desktop/frontend/windows/screen_metrics.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

uint32_t GetSysColorRef(int32_t index) {
    if (index == -5) return 0;
    // Red 0xFF, green 0xFF, blue 0xE0, already in COLORREF order, so it must not go through
    // ColorRefToRgb.
    if (index == -4) return 0xE0FFFF;
    return ColorRefToRgb(uint32_t(winsys::QuerySysColor(index)));
}

uint32_t MapSystemColor(uint32_t word) {
    constexpr uint32_t kSystemBit = 0x80000000u;
    // 0x00123456 ends here unchanged; 0x80000005 goes on to the switch as 5.
    if ((word & kSystemBit) == 0) return word & 0x00FFFFFF;
    // Without a window system there are no system colors: the usual ones stand in.
    const bool headless = !winsys::IsInitialized();
    switch (word & ~kSystemBit) {
        case 5:
            return headless ? 0xC0C0C0 : GetSysColorRef(winsys::SYSCLR_DIALOGBACKGROUND);
        case 8:
            return headless ? 0x000000 : GetSysColorRef(winsys::SYSCLR_OUTPUTTEXT);
        case 13:
            // The fallback 0x800000 is a COLORREF, so it is dark blue, not dark red.
            return headless ? 0x800000 : GetSysColorRef(winsys::SYSCLR_HILITEBACKGROUND);
        case 14:
            return headless ? 0xFFFFFF : GetSysColorRef(winsys::SYSCLR_HILITEFOREGROUND);
        default:
            // A system number not listed above, such as 0x80000003, comes out as the plain color
            // 0x000003.
            return word & 0x00FFFFFF;
    }
}

bool SetPresColor(winsys::Hwnd window, uint32_t presParamId, uint32_t colorRef) {
    uint32_t rgb = ColorRefToRgb(colorRef);
    return winsys::SetPresParam(window, presParamId, &rgb, 4);
}

void CacheButtonColors() {
    g_screen_metrics.buttonLight = GetSysColorRef(winsys::SYSCLR_BUTTONLIGHT);
    g_screen_metrics.buttonDark = GetSysColorRef(winsys::SYSCLR_BUTTONDARK);
    g_screen_metrics.buttonDefault = GetSysColorRef(winsys::SYSCLR_BUTTONDEFAULT);
    g_screen_metrics.buttonMiddle = GetSysColorRef(winsys::SYSCLR_BUTTONMIDDLE);
}

}  // namespace desktop
