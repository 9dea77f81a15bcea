// The font size of an object (property 5) as text. The size is kept in points, or as a cell
// size: the high bit set, the cell width in bits 16-30 and the height in bits 0-15, written as the
// width, the letter 'x' and the height ("8x12").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr uint32_t kFontCellSize = 0x80000000u;

inline constexpr bool IsFontCellSize(uint32_t size) {
    return (size & kFontCellSize) != 0;
}

// A cell size as "WxH"; points as their decimal number.
std::string FormatFontSize(uint32_t size);
// An integer (points), or two integers joined by 'x' or 'X' (a cell size); false, with *size
// untouched, for any other text.
bool ParseFontSize(std::string_view text, uint32_t* size);

}  // namespace desktop
