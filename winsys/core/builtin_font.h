// Glyph cells of the built-in bitmap faces (internal to winsys).
//
// Each glyph is a 16 x 16 cell, row 0 at the top, bit 15 the leftmost pixel; the baseline lies
// under row 11 (rows 0..11 above it, 12..15 below). The tables cover characters 32..255.
#pragma once

#include <cstdint>

namespace winsys {

struct BuiltinGlyph {
    uint8_t advance;
    uint16_t rows[16];
};

inline constexpr int kBuiltinCell = 16;
inline constexpr int kBuiltinAscender = 12;
inline constexpr int kBuiltinDescender = 4;
inline constexpr int kBuiltinEm = 13;
inline constexpr int kBuiltinFirst = 32;

extern const BuiltinGlyph kMonospacedGlyphs[224];
extern const BuiltinGlyph kProportionalGlyphs[224];

}  // namespace winsys
