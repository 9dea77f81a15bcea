// The items of help topic text, as the layout, the text copy and the word index read them.
//
// Byte values: 0 ends the text; 9 tab; 10 end of paragraph; 32 space; 1 begins a code whose
// next byte is its letter: byte 0 a line break inside the paragraph, byte 1 the character 1
// itself, "b" n picture n, "c" n text style n, "l" n the run before ends a link to link entry
// n, "p" n paragraph format n; any other letter is skipped. A number is a run of decimal
// digits; the byte that ends it is consumed too, except a byte 1 (the next code) and the end
// of the text. Everything else is text. A word is text bytes up to a space, 9, 10, 0 or 1,
// with the spaces that follow it.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

enum class HelpItemKind : uint8_t {
    kEnd,
    kWord,
    kTab,
    kNewline,
    kLineBreak,  // code 1, 0
    kLiteral,    // code 1, 1
    kPicture,    // "b"
    kStyle,      // "c"
    kLink,       // "l"
    kFormat,     // "p"
    kSkipped,    // code with another letter
};

struct HelpTextItem {
    HelpItemKind kind = HelpItemKind::kEnd;
    int32_t start = 0;  // first byte (the byte 1 of a code)
    int32_t next = 0;   // the byte after the item
    int32_t number = 0; // of "b", "c", "l", "p" (clamped to 0..INT32_MAX)
    int32_t text_end = 0;  // for a word: the end of its text before its spaces
};

// The item at `pos` of `text` (`length` bytes; nothing past them is read). At or past the end,
// or at a zero byte, the item is kEnd.
HelpTextItem NextHelpTextItem(const char* text, int32_t length, int32_t pos);

}  // namespace desktop
