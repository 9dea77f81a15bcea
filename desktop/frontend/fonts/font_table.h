// The process-wide font table: every font realised so far, found by its key, named everywhere
// by its index (indexes stay valid until the window system they were realised on goes).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/core/font.h"

namespace desktop {

// The key under which the table keeps a font. All bytes not filled are zero, so that keys
// compare byte by byte.
//
//   offset  size  meaning
//   0       64    face name, zero-padded
//   64      4     size: points; negative: 0x80000000 | width << 16 | height (a cell size)
//   68      4     style bits: 1 bold, 2 italic, 4 strike-out, 8 underline, 0x200 printer font
//   72      4     character set (its low byte is used)
struct FontKey {
    char face[64] = {};
    int32_t size = 0;
    uint32_t style = 0;
    uint32_t charSet = 0;
};
static_assert(sizeof(FontKey) == 76);

// A key's size as a font request takes it: points in tenths; a cell size passes unchanged.
inline constexpr int32_t FontRequestSize(int32_t key_size) {
    return key_size < 0 ? key_size : key_size * 10;
}

inline constexpr uint32_t kFontStyleBold = 0x1;
inline constexpr uint32_t kFontStyleItalic = 0x2;
inline constexpr uint32_t kFontStyleStrikeOut = 0x4;
inline constexpr uint32_t kFontStyleUnderline = 0x8;
inline constexpr uint32_t kFontStylePrinter = 0x200;

// The index of the key's font (added and matched on first use); -2029 when it cannot be.
int32_t FindOrAddFont(const FontKey& key);
// A copy of the entry's attributes in a static buffer; none for a bad index. The second form
// has its own buffer, so that two results can be held at once.
const winsys::FontAttrs* GetFontAttrs(int32_t index);
const winsys::FontAttrs* GetFontAttrsCopy(int32_t index);
// Empties the table: its fonts were realised on a window system that is gone (the program's
// shut-down, tests that start the window system again). Indexes handed out before name nothing.
void ResetFontTable();

}  // namespace desktop
