// The markup of label captions, read one piece at a time: what stands at a break character of
// the caption, and how many bytes it takes. Reading never looks past the end of the text.
//
//   "&&"               one literal '&'
//   "&" c              the character c, drawn underlined (a mnemonic); a lone '&' at the very
//                      end has nothing to underline and is dropped
//   code 1 "&#" n ";"  the byte n (below 256; the ';' is optional); otherwise the '&' is text
//   code 1 "&" name    lt, gt (any case); le, ge, amp, nbsp, times (lower case only); the ';'
//                      after it is optional; any other name leaves the '&' as text
//   code 1 "<" tag ">" an opening or closing tag of the tag table (any case) with attributes;
//                      an unknown or malformed tag leaves the '<' as text
//   code 1 c           the code 1 is dropped and c is read as usual
//
// Tag syntax: after the name (a '%' or a run of letters and '_') come attributes, each a name
// of letters, digits, '-' and '_', optionally followed by '=' and a value quoted with '"' or
// '\'' up to the same quote, or bare up to white space or one of '<', '=', '>'. White space is
// tab, LF, CR and space. The tag ends at '>'. Malformed: the text ends inside the tag, an
// attribute name starts with another character, or a quote is not closed. The tags with an
// effect accept only their own attribute (see TextTagEffect) and check its value.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr char kMarkupIntroducer = '\x01';

// What a tag of the table does; every other tag of the table is read and has no effect.
enum class TextTagEffect : uint8_t {
    kNone,
    kBold,           // B, STRONG
    kItalic,         // I, EM, CITE
    kUnderline,      // U
    kFixedPitch,     // CODE, KBD, PRE
    kParagraph,      // P
    kSepChars,       // _SEPCHARS sepchars="..." (no CR, LF, '&' or '<' in the value)
    kHangingIndent,  // _HANGINGINDENT width=n, pixels, or twips with a final 'T' or 't'
    kMaxFontFlags,   // _MAXFONTFLAGS flags=n
};

inline constexpr int32_t kTextTagCount = 118;

// The tag table entry of a name (any case), -1 when the name is not in the table. The table is
// hashed on first use.
int32_t LookupTextTag(std::string_view name);
TextTagEffect TextTagEffectOf(int32_t index);

struct MarkupPiece {
    enum class Kind : uint8_t {
        kNotMarkup,  // the break character is no markup (a space, CR, LF, a separator)
        kText,       // literal text: `text`
        kMnemonic,   // one character drawn underlined: `text`
        kTag,        // a tag of the table: `tag`, `closing`, and the value of its attribute
        kDropped,    // nothing is drawn
    };
    Kind kind = Kind::kNotMarkup;
    int32_t length = 0;     // bytes read from the break character on
    char text[2] = {};      // kText and kMnemonic
    int32_t textLength = 0;
    int32_t tag = -1;
    bool closing = false;
    bool hasValue = false;  // the tag's own attribute was given
    std::string_view value;  // its value, inside the caller's text
    int32_t number = 0;      // kHangingIndent: the width; kMaxFontFlags: the flags
    bool twips = false;      // kHangingIndent: the width is in twips
};

// The piece at text[pos] (pos < length); only '&' and code 1 start markup.
MarkupPiece ReadMarkupPiece(const char* text, int32_t length, int32_t pos);

}  // namespace desktop
