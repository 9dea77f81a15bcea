// The renderer of label captions: plain text with line breaks (CR, LF, CR LF), '&' mnemonics
// and the markup of html_text_markup.h, laid out in lines (wrapped at the width when asked),
// aligned and drawn into a rectangle, or only measured.
//
// Method. The caption is read a word at a time; a word runs up to the next break character
// (CR, LF, code 1, '&', and with word wrap the space and the _SEPCHARS characters), and markup
// inside it is taken in place: entities and mnemonics add text, tags change the font. Text goes
// into runs of one font each (at most 200 runs a line) in a text pool. After each word the line
// is measured; when it no longer fits and held something before, the word is taken back and
// starts the next line. Runs that differ only by underline are measured and drawn as one string
// (underline is never part of a font: the renderer draws the lines itself), so a mnemonic
// inside a word costs no kerning error.
//
// Fonts are realised once per distinct style and kept across calls while the caller's face and
// size stay the same. Tags: B, STRONG bold; I, EM, CITE italic; U underline; CODE, KBD, PRE the
// fixed-pitch face "Courier New" at 10 points; P nothing visible; _SEPCHARS the separators of
// word wrap; _HANGINGINDENT the indent of continuation lines; _MAXFONTFLAGS lines measured as if
// drawn with the style bits added, so that a style change never re-flows the text. Any closing
// tag of these pops the most recent font, whatever was opened.
//
// Malformed markup is never an error: it shows as text. After 10000 lines the renderer beeps
// three times and lays out no more. User-interface thread only; a call must not re-enter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/core/font.h"

namespace desktop {

// Flags of RenderLabelText (the window system's text-drawing flags of the same meaning).
inline constexpr uint32_t kTextMeasureOnly = winsys::DT_QUERYEXTENT;  // nothing drawn
inline constexpr uint32_t kTextCenter = winsys::DT_CENTER;
inline constexpr uint32_t kTextRight = winsys::DT_RIGHT;
inline constexpr uint32_t kTextWordBreak = winsys::DT_WORDBREAK;

// Style bits of a caption's font.
inline constexpr uint32_t kTextBold = 1;
inline constexpr uint32_t kTextItalic = 2;
inline constexpr uint32_t kTextStrikeOut = 4;
inline constexpr uint32_t kTextUnderline = 8;

// Lays out and draws `text` in `rect` in the caller's font: `face` (at most 31 characters),
// `size` in tenths of a point, `style` bits, and `baseAttrs` the attributes of that font from
// the font table. With kTextMeasureOnly nothing is drawn and on return rect->right is left +
// the width of the widest line (indent included) and rect->bottom top + the total height. The
// base font is selected in `c` on return.
void RenderLabelText(PaintContext* c, const char* text, int32_t length, TopDownRect* rect,
                     uint32_t flags, const char* face, int32_t size, uint32_t style,
                     const winsys::FontAttrs& baseAttrs);

// The layout of the last call, line by line: where each line went and its runs (style bits,
// whether the fixed-pitch face was switched on, and the text). For tests and diagnostics.
struct TextLayoutRun {
    uint32_t style = 0;
    bool fixedPitch = false;
    std::string text;
};
struct TextLayoutLine {
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::vector<TextLayoutRun> runs;
};

}  // namespace desktop
