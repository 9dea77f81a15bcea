// Outline fonts: any face name that is not built in, found through fontconfig and drawn with
// FreeType, anti-aliased. The requested height is the whole cell (ascender plus descender);
// glyphs are rendered once per character and kept.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "winsys/core/font_internal.h"
#include "winsys/core/session.h"

namespace winsys {

namespace {

// The picture of one glyph relative to the pen: left counts to the right from the pen, top counts
// up from the baseline to the upper edge. Coverage holds width times rows bytes, upper row first
// and without padding. The default value is also what Render answers when a glyph can't be loaded:
// it draws nothing and advances by 0.
struct Glyph {
    int32_t left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<uint8_t> coverage;
};

// One face at one pixel size. The const methods fill the glyph caches and load into the shared
// FreeType face, so const here does not mean that two threads may use one font at the same time.
class OutlineFont final : public Font {
  public:
    // The face goes first, because FT_Done_FreeType also destroys the faces of its library and
    // face_ would dangle. Either handle may still be null after a failed Load.
    ~OutlineFont() override {
        if (face_) FT_Done_Face(face_);
        if (lib_) FT_Done_FreeType(lib_);
    }

    // Meant for a fresh object, since a second call would overwrite the handles without releasing
    // them. On failure the handles opened so far stay for the destructor.
    bool Load(const std::string& file, int index, const std::string& family, int32_t height,
              uint16_t selection) {
        // FreeType answers 0 for success, so the first nonzero result stops the chain and the face
        // is opened only with a valid library.
        if (FT_Init_FreeType(&lib_) || FT_New_Face(lib_, file.c_str(), index, &face_)) return false;
        // A face without a Unicode map but with a symbol map is a symbol face: its glyphs sit
        // at 0xF000 plus the byte, and it reports the symbol code page.
        symbol_ = FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0 &&
                  FT_Select_Charmap(face_, FT_ENCODING_MS_SYMBOL) == 0;
        // The descender is negative, so the difference is the full cell in font units. With 1000
        // units per em, ascender 900 and descender -300 the cell is 1200 units, and a height of 24
        // gives an em of 24 * 1000 / 1200 = 20 pixels.
        int32_t units = face_->ascender - face_->descender;
        // A face without usable vertical extents would divide by zero or turn the size negative;
        // the em then stands for the cell.
        if (units <= 0) units = face_->units_per_EM;
        int32_t em = std::max<int32_t>(
            1, int32_t(std::lround(double(height) * face_->units_per_EM / units)));
        if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(em))) return false;
        FontMetrics& m = metrics_;
        m.face = family;
        m.outline = true;
        // Size metrics are in 64ths of a pixel. Adding 63 before the shift rounds up, so no part
        // of a glyph's extent is cut: 1168 (18.25 pixels) becomes 19.
        m.maxAscender = int32_t((face_->size->metrics.ascender + 63) >> 6);
        m.maxDescender = int32_t((-face_->size->metrics.descender + 63) >> 6);
        m.emHeight = em;
        m.internalLeading = std::max(0, m.maxAscender + m.maxDescender - em);
        int32_t line = int32_t((face_->size->metrics.height + 63) >> 6);
        m.externalLeading = std::max(0, line - m.maxAscender - m.maxDescender);
        m.maxCharInc = int32_t((face_->size->metrics.max_advance + 63) >> 6);
        // Tenths of a point at 96 pixels per inch: an em of 20 gives 150, which is 15 points.
        m.nominalPointSize = em * 720 / 96;
        m.selection = selection;
        // Taken from the requested selection, not from the weight the loaded face really has.
        m.weightClass = (selection & FATTR_SEL_BOLD) ? 7 : 5;
        m.fixedPitch = FT_IS_FIXED_WIDTH(face_);
        int32_t sum = 0;
        // Measuring renders the letters, so the pixel size and symbol_ must be set by now. The 26
        // glyphs stay in the cache for drawing.
        for (int c = 'a'; c <= 'z'; ++c) sum += Advance(uint8_t(c));
        // Adding half of 26 rounds to the nearest pixel: a sum of 273 (10.5 each) gives 11.
        m.avgCharWidth = (sum + 13) / 26;
        m.kerningPairs = 0;
        if (symbol_) m.codePage = kCodePageSymbol;
        return true;
    }

    int32_t Advance(uint8_t ch) const override { return GlyphOf(ch).advance; }

    void DrawGlyph(Mask& mask, uint8_t ch, int32_t x, int32_t y) const override {
        Draw(mask, GlyphOf(ch), x, y);
    }

    // A symbol face denies every code point, because its character map does not speak Unicode.
    bool HasCodePoint(char32_t cp) const override {
        return !symbol_ && FT_Get_Char_Index(face_, cp) != 0;
    }
    // Does not ask HasCodePoint: a code point the face lacks maps to glyph 0, the face's
    // missing-glyph picture, and gets that advance.
    int32_t CodePointAdvance(char32_t cp) const override { return GlyphOfCodePoint(cp).advance; }
    void DrawCodePoint(Mask& mask, char32_t cp, int32_t x, int32_t y) const override {
        Draw(mask, GlyphOfCodePoint(cp), x, y);
    }
    bool CodePointInk(char32_t cp, int32_t* left, int32_t* width) const override {
        const Glyph& g = GlyphOfCodePoint(cp);
        *left = g.left;
        *width = g.width;
        return true;
    }

  private:
    // y is the baseline and grows upwards while bitmap rows run downwards. With y 10 and top 7,
    // row 0 lands on 16 and row 6 on 10, the row just above the baseline.
    static void Draw(Mask& mask, const Glyph& g, int32_t x, int32_t y) {
        for (int32_t r = 0; r < g.rows; ++r)
            for (int32_t c = 0; c < g.width; ++c) {
                uint8_t v = g.coverage[size_t(r) * size_t(g.width) + size_t(c)];
                // Blank pixels are skipped, so a glyph does not wipe out a neighbour it overlaps.
                // Coverage 1 is raised to 2, so the value 1 never enters the mask from here.
                if (v) mask.Set(x + g.left + c, y + g.top - 1 - r, v < 2 ? 2 : v);
            }
    }

    const Glyph& GlyphOf(uint8_t ch) const {
        std::optional<Glyph>& slot = glyphs_[ch];
        if (slot) return *slot;
        // In a face with a Unicode map the byte counts as the code point of the same number, so
        // 0xE9 finds U+00E9.
        FT_UInt index = FT_Get_Char_Index(face_, ch);
        // Some symbol maps answer the plain byte; the others need the shifted code, such as 0xF041
        // for 0x41.
        if (symbol_ && index == 0) index = FT_Get_Char_Index(face_, 0xF000u | ch);
        slot = Render(index);
        return *slot;
    }

    // The reference stays good while the font lives: entries are never removed, and an
    // unordered_map does not move its elements when it grows.
    const Glyph& GlyphOfCodePoint(char32_t cp) const {
        auto it = codePointGlyphs_.find(cp);
        if (it != codePointGlyphs_.end()) return it->second;
        return codePointGlyphs_.emplace(cp, Render(FT_Get_Char_Index(face_, cp))).first->second;
    }

    // Copies the picture out of the face's glyph slot, because the next FT_Load_Glyph overwrites
    // that slot.
    Glyph Render(FT_UInt index) const {
        Glyph g;
        if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER) == 0) {
            FT_GlyphSlot s = face_->glyph;
            g.left = s->bitmap_left;
            g.top = s->bitmap_top;
            g.width = int32_t(s->bitmap.width);
            g.rows = int32_t(s->bitmap.rows);
            // The advance is in 64ths of a pixel too, but is rounded to the nearest pixel: 600
            // (9.375) gives 9.
            g.advance = int32_t((s->advance.x + 32) >> 6);
            g.coverage.resize(size_t(g.width) * size_t(g.rows));
            // FreeType's rows lie pitch bytes apart, which can be more than the width; the copy
            // closes them up.
            for (int32_t r = 0; r < g.rows; ++r)
                for (int32_t c = 0; c < g.width; ++c)
                    g.coverage[size_t(r) * size_t(g.width) + size_t(c)] =
                        s->bitmap.buffer[r * s->bitmap.pitch + c];
        }
        return g;
    }

    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    bool symbol_ = false;
    // A slot is empty until its byte is first used. A glyph that failed to load is kept as well,
    // so it is not tried again.
    mutable std::array<std::optional<Glyph>, 256> glyphs_;
    mutable std::unordered_map<char32_t, Glyph> codePointGlyphs_;
};

}  // namespace

// Fontconfig answers the closest font it has, so the family found may differ from the one asked
// for, and the metrics carry the found name. *exact is written only when a font was loaded;
// otherwise the caller's value stays.
std::shared_ptr<Font> MakeOutlineFont(const std::string& face, int32_t height, uint16_t selection,
                                      bool* exact) {
    if (!FcInit()) return nullptr;
    S().fontconfigUsed = true;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddDouble(pat, FC_PIXEL_SIZE, height);
    FcPatternAddInteger(pat, FC_WEIGHT,
                        (selection & FATTR_SEL_BOLD) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT,
                        (selection & FATTR_SEL_ITALIC) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have run on the pattern: first the configuration's
    // rules, then the defaults for what is still unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return nullptr;
    // Both strings will point into `match`, so they must be used or copied before it is destroyed.
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    std::shared_ptr<Font> out;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // Picks the face within a collection file; it stays 0 when the match names none.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        std::string fam = face;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            fam = reinterpret_cast<const char*>(family);
        out = LoadOutlineFontFile(reinterpret_cast<const char*>(file), index, fam, height,
                                  selection);
        if (out) *exact = true;
    }
    FcPatternDestroy(match);
    return out;
}

// Loads a known file without asking fontconfig. The object is handed out only after Load
// succeeded, so a Font from here always has a face and a size.
std::shared_ptr<Font> LoadOutlineFontFile(const std::string& file, int index,
                                          const std::string& family, int32_t height,
                                          uint16_t selection) {
    auto f = std::make_shared<OutlineFont>();
    if (!f->Load(file, index, family, height, selection)) return nullptr;
    return f;
}

std::vector<std::string> QueryOutlineFaces() {
    S().fontconfigUsed = true;
    std::vector<std::string> out;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Only the family is asked for; the first family name of each entry is taken below.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                out.emplace_back(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // unique drops only neighbouring duplicates, so the list must be sorted first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Gives fontconfig's memory back once no font of the session is left.
void ShutdownOutlineFonts() {
    FcFini();
}

}  // namespace winsys
