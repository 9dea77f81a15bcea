/*
 * Supplies fonts drawn from fixed bitmap tables, with bold and italic made from the plain glyphs
 * while drawing. The constructor picks the table and fills the metrics by measuring through
 * Advance, so metrics, layout and DrawGlyph all rest on the same cells.
 */
#include "winsys/core/builtin_font.h"

#include <algorithm>

#include "winsys/core/font_internal.h"

namespace winsys {

namespace {

// The cell of a built-in face; bold is the glyph drawn twice a pixel apart (one pixel wider),
// italic a shear of one pixel per four rows.
class BuiltinFont final : public Font {
  public:
    // Any match other than kMatchSystemMonospaced gives the proportional face, and metrics_.match
    // then names the face really used. The table and bold_ must be set before the body runs,
    // because Advance reads both.
    BuiltinFont(int32_t match, uint16_t selection)
        : glyphs_(match == kMatchSystemMonospaced ? kMonospacedGlyphs : kProportionalGlyphs),
          bold_(selection & FATTR_SEL_BOLD),
          italic_(selection & FATTR_SEL_ITALIC) {
        bool mono = match == kMatchSystemMonospaced;
        FontMetrics& m = metrics_;
        m.face = std::string(mono ? kSystemMonospaced : kSystemProportional);
        m.match = mono ? kMatchSystemMonospaced : kMatchSystemProportional;
        m.maxAscender = kBuiltinAscender;
        m.maxDescender = kBuiltinDescender;
        m.emHeight = kBuiltinEm;
        m.internalLeading = kBuiltinCell - kBuiltinEm;
        m.externalLeading = 0;
        int32_t sum = 0, max = 0;
        for (int c = 'a'; c <= 'z'; ++c) sum += Advance(uint8_t(c));
        for (int c = kBuiltinFirst; c < 256; ++c) max = std::max(max, Advance(uint8_t(c)));
        // Adding half of 26 rounds to the nearest pixel: a sum of 200 gives 8, not 7.
        m.avgCharWidth = (sum + 13) / 26;
        m.maxCharInc = max;
        m.nominalPointSize = 100;
        m.selection = selection;
        m.weightClass = bold_ ? 7 : 5;
        m.fixedPitch = mono;
        m.familyClass = mono ? 0 : 8;
    }

    int32_t Advance(uint8_t ch) const override {
        int32_t a = ch < kBuiltinFirst ? glyphs_['?' - kBuiltinFirst].advance
                                       : glyphs_[ch - kBuiltinFirst].advance;
        // The extra pixel makes room for the second strike in DrawGlyph; the two must change
        // together.
        return a + (bold_ ? 1 : 0);
    }

    void DrawGlyph(Mask& mask, uint8_t ch, int32_t x, int32_t y) const override {
        if (ch < kBuiltinFirst) ch = '?';
        const BuiltinGlyph& g = glyphs_[ch - kBuiltinFirst];
        for (int row = 0; row < kBuiltinCell; ++row) {
            uint16_t bits = g.rows[row];
            if (!bits) continue;
            // y is the baseline and grows upwards: row 0 lands at y + 11, row 11 at y and row 15
            // at y - 4.
            int32_t py = y + (kBuiltinAscender - 1 - row);
            // Rows 0..3 move right by 2, rows 4..7 by 1, rows 8..11 stay, and rows 12..15 below
            // the baseline move left by 1. Advance is not widened for this.
            int32_t shear = italic_ ? (kBuiltinCell - 1 - row) / 4 - 1 : 0;
            for (int col = 0; col < 16; ++col) {
                if (!((bits >> (15 - col)) & 1)) continue;
                mask.Set(x + col + shear, py, 255);
                if (bold_) mask.Set(x + col + shear + 1, py, 255);
            }
        }
    }

  private:
    const BuiltinGlyph* glyphs_;
    bool bold_;
    bool italic_;
};

}  // namespace

std::shared_ptr<Font> MakeBuiltinFont(int32_t match, uint16_t selection) {
    return std::make_shared<BuiltinFont>(match, selection);
}

}  // namespace winsys
