// Characters beyond the byte glyphs of a font: its own glyph, a fallback font's, or a box.
//
// Combining marks (and the zero-width format characters) take no width: they belong to the
// character before them. Fonts place marks in different ways (some monospaced faces give a mark
// a cell of its own with the ink inside it, others no advance with the ink right or left of the
// origin, waiting for a shaper to move it), so a mark drawn after its base has its ink centred
// over the base's advance (DrawMarkOverBase); without a base, a mark with an advance of its own
// is drawn that far to the left.
//
// A fallback font is what fontconfig sorts first among the scalable, non-color faces whose
// character set holds the character, asked for like the font itself (monospace for a fixed-pitch
// font), at the font's cell height so that it sits on the same baseline. The choice is kept per
// character, height and style in the session: sorting fonts is slow, and a line of CJK text
// asks for the same few fonts over and over. Color (bitmap) emoji faces are left out: their
// glyphs are pictures, not coverage for one text color.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string>

#include "common/utf8.h"
#include "winsys/core/font_internal.h"
#include "winsys/core/session.h"

using namespace ::common;
using namespace ::platform;

namespace winsys {

namespace {

std::shared_ptr<Font> FindFallbackFont(char32_t cp, const FontMetrics& m) {
    if (!FcInit()) return nullptr;
    S().fontconfigUsed = true;
    const int32_t height = std::max(m.maxAscender + m.maxDescender, 1);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(m.fixedPitch ? "monospace" : "sans-serif"));
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, FcChar32(cp));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, height);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        (m.selection & FATTR_SEL_BOLD) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::shared_ptr<Font> out;
    for (int i = 0; sorted && !out && i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcCharSet* has = nullptr;
        FcBool color = FcFalse, scalable = FcFalse;
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, FcChar32(cp)))
            continue;
        FcPatternGetBool(font, FC_COLOR, 0, &color);
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
        if (color || !scalable || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetString(font, FC_FAMILY, 0, &family);
        const std::string path = reinterpret_cast<const char*>(file);
        const std::string key = "fallback:" + path + "#" + std::to_string(index) + "/" +
                                std::to_string(height) + "/" + std::to_string(m.selection);
        auto& cache = S().fontCache;
        auto it = cache.find(key);
        if (it != cache.end()) {
            out = it->second;
        } else {
            out = LoadOutlineFontFile(path, index,
                                      family ? reinterpret_cast<const char*>(family) : path,
                                      height, m.selection);
            if (out) cache[key] = out;
        }
        if (out && !out->HasCodePoint(cp)) out = nullptr;
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return out;
}

// The font that draws a character the font itself lacks; null: the box.
const Font* FallbackFor(const Font& f, char32_t cp) {
    const FontMetrics& m = f.Metrics();
    const std::string key = std::to_string(uint32_t(cp)) + "/" +
                            std::to_string(m.maxAscender + m.maxDescender) + "/" +
                            std::to_string(m.selection & (FATTR_SEL_BOLD | FATTR_SEL_ITALIC)) +
                            (m.fixedPitch ? "m" : "p");
    auto& fallbacks = S().fallbackFonts;
    auto it = fallbacks.find(key);
    if (it == fallbacks.end()) it = fallbacks.emplace(key, FindFallbackFont(cp, m)).first;
    return it->second.get();
}

int32_t BoxAdvance(const Font& f) { return std::max(f.Metrics().avgCharWidth, 4); }

// The outline of a box inside the advance, from the baseline to most of the ascender.
void DrawBox(Mask& mask, const Font& f, int32_t x, int32_t y) {
    const int32_t w = BoxAdvance(f);
    const int32_t h = std::max(f.Metrics().maxAscender - 1, 3);
    const int32_t left = x + 1, right = x + w - 2, top = y + h - 1;
    for (int32_t px = left; px <= right; ++px) {
        mask.Set(px, y, 255);
        mask.Set(px, top, 255);
    }
    for (int32_t py = y; py <= top; ++py) {
        mask.Set(left, py, 255);
        mask.Set(right, py, 255);
    }
}

}  // namespace

int32_t CharAdvance(const Font& f, char32_t cp) {
    if (cp <= 0xFF) return f.Advance(uint8_t(cp));
    if (IsZeroWidthCharacter(cp)) return 0;
    if (f.HasCodePoint(cp)) return f.CodePointAdvance(cp);
    if (const Font* fallback = FallbackFor(f, cp)) return fallback->CodePointAdvance(cp);
    return BoxAdvance(f);
}

void DrawMarkOverBase(Mask& mask, const Font& f, char32_t cp, int32_t base_x,
                      int32_t base_advance, int32_t y) {
    const Font* drawing = f.HasCodePoint(cp) ? &f : FallbackFor(f, cp);
    int32_t left = 0, width = 0;
    if (drawing == nullptr || !drawing->CodePointInk(cp, &left, &width)) {
        DrawChar(mask, f, cp, base_x + base_advance, y);
        return;
    }
    if (width <= 0) return;  // a format character: no ink
    const int32_t origin = base_x + (base_advance - width) / 2 - left;
    drawing->DrawCodePoint(mask, cp, origin, y);
}

void DrawChar(Mask& mask, const Font& f, char32_t cp, int32_t x, int32_t y) {
    if (cp <= 0xFF) {
        f.DrawGlyph(mask, uint8_t(cp), x, y);
    } else if (f.HasCodePoint(cp)) {
        const int32_t back = IsZeroWidthCharacter(cp) ? f.CodePointAdvance(cp) : 0;
        f.DrawCodePoint(mask, cp, x - back, y);
    } else if (const Font* fallback = FallbackFor(f, cp)) {
        const int32_t back = IsZeroWidthCharacter(cp) ? fallback->CodePointAdvance(cp) : 0;
        fallback->DrawCodePoint(mask, cp, x - back, y);
    } else if (!IsZeroWidthCharacter(cp)) {
        DrawBox(mask, f, x, y);
    }
}

}  // namespace winsys
