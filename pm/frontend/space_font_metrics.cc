/*
 * Reads a space's font metrics, then its character widths, into one TextFontMetrics.
 */
#include "pm/frontend/space_font_metrics.h"

#include "winsys/font.h"

bool ReadSpaceFont(pm::Hps space, TextFontMetrics* out) {
    pm::FontMetrics m;
    if (!pm::QueryFontMetrics(space, &m)) return false;
    *out = TextFontMetrics{};
    out->height = m.maxAscender + m.maxDescender;
    out->ascent = m.maxAscender;
    out->internal_leading = m.internalLeading;
    out->external_leading = m.externalLeading;
    out->average_width = m.avgCharWidth;
    out->fixed_pitch = m.fixedPitch;
    out->italic = (m.selection & pm::FATTR_SEL_ITALIC) != 0;
    // Fills entries 32 to 255 (32 + 224 = 256); a failure here returns false with the metrics
    // already stored.
    return pm::QueryWidthTable(space, 32, 224, out->widths.data() + 32);
}
