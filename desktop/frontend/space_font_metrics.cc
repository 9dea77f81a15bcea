/*
 * Turns the window system's font metrics into the display's structure, with the height as ascender
 * plus descender.
 */
#include "desktop/frontend/space_font_metrics.h"

#include "winsys/core/font.h"

namespace desktop {

bool ReadSpaceFont(winsys::Hps space, TextFontMetrics* out) {
    winsys::FontMetrics m;
    if (!winsys::QueryFontMetrics(space, &m)) return false;
    *out = TextFontMetrics{};
    out->height = m.maxAscender + m.maxDescender;
    out->ascent = m.maxAscender;
    out->internal_leading = m.internalLeading;
    out->external_leading = m.externalLeading;
    out->average_width = m.avgCharWidth;
    out->fixed_pitch = m.fixedPitch;
    out->italic = (m.selection & winsys::FATTR_SEL_ITALIC) != 0;
    // Code 32 goes to index 32 and the 224 widths end at 255; lower indexes keep their cleared
    // value.
    return winsys::QueryWidthTable(space, 32, 224, out->widths.data() + 32);
}

}  // namespace desktop
