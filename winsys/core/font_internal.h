// Font objects behind the logical-font ids of presentation spaces (internal to winsys).
#pragma once

#include <memory>
#include <string>

#include "winsys/core/font.h"
#include "winsys/core/pres_space_internal.h"

namespace winsys {

class Font {
  public:
    virtual ~Font() = default;
    const FontMetrics& Metrics() const { return metrics_; }
    virtual int32_t Advance(uint8_t ch) const = 0;
    // Adds the glyph's coverage to the mask, its baseline origin at (x, y).
    virtual void DrawGlyph(Mask& mask, uint8_t ch, int32_t x, int32_t y) const = 0;
    // A character beyond ISO-8859-1 from the font's own glyphs: false when the font lacks it.
    virtual bool HasCodePoint(char32_t) const { return false; }
    virtual int32_t CodePointAdvance(char32_t) const { return 0; }
    virtual void DrawCodePoint(Mask&, char32_t, int32_t, int32_t) const {}
    // Where the character's ink lies: from `left` pixels right of the origin, `width` wide;
    // false when the font cannot tell.
    virtual bool CodePointInk(char32_t, int32_t*, int32_t*) const { return false; }

  protected:
    FontMetrics metrics_;
};

// The font for a request, from the session's cache; `exact` tells whether it is the face asked
// for. Never none: the default font stands in when nothing else can be had.
std::shared_ptr<Font> ResolveFont(const FontAttrs& attrs, bool* exact);
std::shared_ptr<Font> DefaultFont();
std::shared_ptr<Font> MakeBuiltinFont(int32_t match, uint16_t selection);
// An outline font through fontconfig and FreeType; none when no face can be loaded.
std::shared_ptr<Font> MakeOutlineFont(const std::string& face, int32_t height, uint16_t selection,
                                      bool* exact);
// An outline font from a font file (fontconfig already chose it); none when it cannot be loaded.
std::shared_ptr<Font> LoadOutlineFontFile(const std::string& file, int index,
                                          const std::string& family, int32_t height,
                                          uint16_t selection);
const Font& CurrentFont(const PresSpace& ps);

// Characters (code points) in a font: ISO-8859-1 from the font's byte glyphs, others from its
// own glyphs, else from a fallback font that fontconfig finds for the character at the font's
// height, else a box the width of an average character, so no character is drawn as nothing.
int32_t CharAdvance(const Font& f, char32_t cp);
void DrawChar(Mask& mask, const Font& f, char32_t cp, int32_t x, int32_t y);
// A zero-width character (a combining mark) over the character before it, drawn from
// base_x with base_advance: its ink centred over the base's advance, whatever advance and
// offset the font that has the mark gives it.
void DrawMarkOverBase(Mask& mask, const Font& f, char32_t cp, int32_t base_x,
                      int32_t base_advance, int32_t y);

}  // namespace winsys
