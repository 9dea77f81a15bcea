// Fonts and text output of presentation spaces.
//
// Two kinds of faces exist. The built-in faces ("System Proportional", "System Monospaced",
// and "Helv" and "Courier", which share their glyphs) are bitmap fonts kept in the source, so
// their glyphs and metrics are the same on every machine: a 16-pixel cell, 12 pixels above
// the baseline and 4 below, 3 of internal leading; the monospaced face advances 8 pixels per
// character. Every other face name is an outline font found through fontconfig and drawn
// with FreeType at the requested height. Text is UTF-8, as on every Linux desktop: a valid
// sequence is one character, and a byte of no valid sequence is its ISO-8859-1 character; a
// caller whose text is single bytes says so (CHS_BYTES). Characters a font lacks come from
// fallback fonts.
//
// A space selects fonts by local id (1..254): CreateLogFont binds an id to a font, SetCharSet
// makes it current; id 0 is the default font (System Proportional).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "winsys/base/types.h"
#include "winsys/core/pres_space.h"

namespace winsys {

// Font resolution of the screen, pixels per inch, both directions.
inline constexpr int32_t kScreenFontResolution = 96;

// Selection flags of a font request and of font metrics.
inline constexpr uint16_t FATTR_SEL_ITALIC = 0x0001;
inline constexpr uint16_t FATTR_SEL_UNDERSCORE = 0x0002;
inline constexpr uint16_t FATTR_SEL_STRIKEOUT = 0x0010;
inline constexpr uint16_t FATTR_SEL_BOLD = 0x0020;

inline constexpr std::string_view kSystemProportional = "System Proportional";
inline constexpr std::string_view kSystemMonospaced = "System Monospaced";
// Match numbers of the built-in faces.
inline constexpr int32_t kMatchSystemProportional = 1;
inline constexpr int32_t kMatchSystemMonospaced = 2;

// Code pages. Text bytes always map to glyphs as ISO-8859-1; a code page only decides whether
// a face counts as an exact match: text faces take any code page but the symbol one, symbol
// faces (outline faces without a Unicode character map) only the symbol one.
inline constexpr uint16_t kCodePageFaceOwn = 0;  // asked for: whatever the face has
inline constexpr uint16_t kCodePageText = 850;   // what text faces report
inline constexpr uint16_t kCodePageSymbol = 65400;

// Answers of CreateLogFont.
inline constexpr int32_t FONT_ERROR = 0;
inline constexpr int32_t FONT_DEFAULT = 1;
inline constexpr int32_t FONT_MATCH = 2;

struct FontAttrs {
    std::string face;        // empty with match 0: the default font
    int32_t height = 0;      // pixels from the top of the cell to the bottom; 0: the face's own
    int32_t avgWidth = 0;    // advisory
    uint16_t selection = 0;  // FATTR_SEL_*
    int32_t match = 0;       // non-zero: exactly that built-in font
    bool outline = false;    // asks for an outline font even for a built-in face name
    uint16_t codePage = kCodePageFaceOwn;
};

struct FontMetrics {
    std::string face;
    int32_t match = 0;
    int32_t maxAscender = 0;
    int32_t maxDescender = 0;
    int32_t emHeight = 0;
    int32_t internalLeading = 0;
    int32_t externalLeading = 0;
    int32_t avgCharWidth = 0;
    int32_t maxCharInc = 0;
    int32_t xDeviceRes = 96;
    int32_t yDeviceRes = 96;
    int32_t nominalPointSize = 0;  // decipoints
    uint16_t firstChar = 32;
    uint16_t lastChar = 255;
    uint16_t defaultChar = '?';
    uint16_t breakChar = ' ';
    uint16_t weightClass = 5;  // 1..9; 5 normal, 7 bold
    uint16_t familyClass = 0;
    uint16_t selection = 0;
    bool fixedPitch = false;
    bool outline = false;
    int32_t kerningPairs = 0;
    uint16_t codePage = kCodePageText;  // kCodePageSymbol for a symbol face
};

// The fonts a face name offers: the built-in face's one size, or for outline faces nothing
// (they come in any size). Empty name: every built-in font.
std::vector<FontMetrics> QueryFonts(std::string_view face);
// The scalable faces (fontconfig families) this machine has, sorted, each once.
std::vector<std::string> QueryOutlineFaces();

// Binds `lcid` to the font best matching `attrs`: FONT_MATCH when it is the face asked for in
// a code page it has; FONT_DEFAULT for a substitute (an outline face that fontconfig replaced,
// the default font when nothing else fits, or the face in a code page it lacks, which is still
// bound); FONT_ERROR when nothing was bound.
int32_t CreateLogFont(Hps hps, int32_t lcid, const FontAttrs& attrs);
bool SetCharSet(Hps hps, int32_t lcid);
int32_t QueryCharSet(Hps hps);
// -1 deletes every id; a current id falls back to the default font.
bool DeleteSetId(Hps hps, int32_t lcid);
bool QueryFontMetrics(Hps hps, FontMetrics* out);

// Text box corners relative to the start point: top-left, bottom-left, top-right,
// bottom-right, then the point where a following string would start.
inline constexpr int TXTBOX_TOPLEFT = 0;
inline constexpr int TXTBOX_BOTTOMLEFT = 1;
inline constexpr int TXTBOX_TOPRIGHT = 2;
inline constexpr int TXTBOX_BOTTOMRIGHT = 3;
inline constexpr int TXTBOX_CONCAT = 4;
bool QueryTextBox(Hps hps, std::string_view text, Point out[5]);
// Advance widths of `count` characters from `first`.
bool QueryWidthTable(Hps hps, int32_t first, int32_t count, int32_t* widths);
// The advance of any character (a code point) in the current font: the font's own glyph, a
// fallback font's, or the box drawn for a character no font has. 0 for no space.
int32_t QueryCharWidth(Hps hps, char32_t character);

// Options of CharStringPosAt.
inline constexpr uint32_t CHS_OPAQUE = 0x0001;    // fill the rectangle in the back color
inline constexpr uint32_t CHS_VECTOR = 0x0002;    // per-character increments are given
inline constexpr uint32_t CHS_LEAVEPOS = 0x0008;  // the current position stays
inline constexpr uint32_t CHS_CLIP = 0x0010;      // clip to the rectangle
inline constexpr uint32_t CHS_UNDERSCORE = 0x0200;
inline constexpr uint32_t CHS_STRIKEOUT = 0x0400;
// Without this option text is UTF-8: each valid sequence is one character, drawn at its first
// byte; its other bytes draw nothing and advance nothing (with CHS_VECTOR their increments still
// apply), and bytes of no valid sequence are ISO-8859-1 characters. With it every byte is its
// ISO-8859-1 character (an editor line that is not UTF-8).
inline constexpr uint32_t CHS_BYTES = 0x1000;
// Draws text with its baseline starting at `start`, in the character bundle. With a character
// back mix of kOverpaint each character cell is filled first.
bool CharStringPosAt(Hps hps, Point start, const Rect* rect, uint32_t options,
                     std::string_view text, const int32_t* increments);

// Flags of DrawText.
inline constexpr uint32_t DT_LEFT = 0x0000;
inline constexpr uint32_t DT_QUERYEXTENT = 0x0002;
inline constexpr uint32_t DT_UNDERSCORE = 0x0010;
inline constexpr uint32_t DT_STRIKEOUT = 0x0020;
inline constexpr uint32_t DT_TEXTATTRS = 0x0040;
inline constexpr uint32_t DT_EXTERNALLEADING = 0x0080;
inline constexpr uint32_t DT_CENTER = 0x0100;
inline constexpr uint32_t DT_RIGHT = 0x0200;
inline constexpr uint32_t DT_TOP = 0x0000;
inline constexpr uint32_t DT_VCENTER = 0x0400;
inline constexpr uint32_t DT_BOTTOM = 0x0800;
inline constexpr uint32_t DT_HALFTONE = 0x1000;
inline constexpr uint32_t DT_MNEMONIC = 0x2000;
inline constexpr uint32_t DT_WORDBREAK = 0x4000;
inline constexpr uint32_t DT_ERASERECT = 0x8000;
// Draws one line of `text` into `rect` (exclusive right/top), aligned by the flags; with
// DT_MNEMONIC a "~" underlines the next character and is not drawn; DT_HALFTONE draws every
// other pixel of the characters (greyed text); with DT_WORDBREAK only
// the words that fit are drawn. Stops at CR or LF. With DT_QUERYEXTENT nothing is drawn and
// `rect` becomes the rectangle the text would take. Answers the characters used.
int32_t DrawText(Hps hps, std::string_view text, Rect* rect, int32_t foreground, int32_t background,
                 uint32_t flags);

}  // namespace winsys
