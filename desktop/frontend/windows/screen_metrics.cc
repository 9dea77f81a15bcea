/*
 * Fills the shared measurement record from the screen size, a fixed font resolution and the
 * desktop's font, then has the button colors cached. The font fields and the lowered layout values
 * depend on getting a presentation space for the desktop; without one they keep their earlier
 * values and the record still counts as initialised.
 */
#include "desktop/frontend/windows/screen_metrics.h"

#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

ScreenMetricsRecord g_screen_metrics;

void InitScreenMetrics() {
    ScreenMetricsRecord& m = g_screen_metrics;
    if (m.initialised) return;
    m.width = winsys::QuerySysValue(winsys::SV_CXSCREEN);
    m.height = winsys::QuerySysValue(winsys::SV_CYSCREEN);
    m.fontResX = winsys::kScreenFontResolution;
    m.fontResY = winsys::kScreenFontResolution;
    m.twipsPerPixelX = 1440 / m.fontResX;
    m.twipsPerPixelY = 1440 / m.fontResY;
    m.layoutTwipsX = m.twipsPerPixelX;
    m.layoutTwipsY = m.twipsPerPixelY;
    PaintContext c;
    if (GetWindowPS(&c, winsys::kDesktop)) {
        winsys::FontMetrics fm;
        winsys::QueryFontMetrics(c.state->ps, &fm);
        m.defaultFace = fm.face;
        m.defaultMatch = fm.match;
        m.defaultCodePage = 850;
        for (const winsys::FontMetrics& f : winsys::QueryFonts(fm.face))
            if (f.match == fm.match) m.defaultPointSize = f.nominalPointSize;
        // Lower the layout values until the reference texts fit the widths laid out for them.
        const char* w1Text = "File Load/Save Options...";
        // With 12 twips per pixel the text has 2200 / 12 = 183 pixels; if it measures 190, one
        // step down to 11 gives 200 and the loop stops. The second text goes on from that value,
        // so it can only lower it further, and never below 1.
        int32_t w1 = GetTextWidth(&c, w1Text, 25);
        while (m.layoutTwipsX > 1 && 2200 / m.layoutTwipsX < w1) --m.layoutTwipsX;
        const char* w2Text = "Window Left Margin (inch):";
        int32_t w2 = GetTextWidth(&c, w2Text, 26);
        while (m.layoutTwipsX > 1 && 2300 / m.layoutTwipsX < w2) --m.layoutTwipsX;
        int32_t h = GetCharHeight(&c);
        while (m.layoutTwipsY > 1 && 200 / m.layoutTwipsY < h) --m.layoutTwipsY;
        ReleasePS(&c);
    }
    m.initialised = true;
    CacheButtonColors();
}

}  // namespace desktop
