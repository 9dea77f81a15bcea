// The default fonts: the table of fonts the editor gives its own windows, by font number, with
// the two API functions that read and set an entry and the text form ("font string") the
// macros use.
//
//   number  initial entry               used for
//   2       "OEM Fixed Font", 10, 0, 1  editor windows and editor controls
//   5       "MS Sans Serif", 10, 0, 1   kept for the macros
//   6       "MS Sans Serif", 10, 0, 1   the status line
//   7       "System", 10, 0, 1          the command line
//   15      "MS Sans Serif", 9, 0, 1    kept for the macros
//   -1      "", 10, 0, 1                menus (an empty face: the window system's menu font)
//   -2      "", 8, 0, 1                 kept for the macros
//   -3, -4  "", 10, 0, 1                kept for the macros
//
// The faces are the editor's system face names; the front end realises them through the font
// translation table, which turns each into a face this machine has. An entry's size is in
// points, or a cell size 0x80000000 | width << 16 | height; faces hold at most 63 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/macro/builtins/window_system_services.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kDefaultFontFaceMax = 63;
inline constexpr uint32_t kCellSizeFlag = 0x80000000u;

inline bool IsCellSize(int32_t size) {
    return (uint32_t(size) & kCellSizeFlag) != 0;
}
inline int32_t MakeCellSize(int32_t width, int32_t height) {
    return int32_t(kCellSizeFlag | uint32_t(width & 0x7FFF) << 16 | uint32_t(height & 0xFFFF));
}

// The entry of a font number; null for a number the table does not have.
const FontChoice* FindDefaultFont(int32_t number);
// Puts every entry back to its initial value (start-up and tests).
void ResetDefaultFonts();

// Sets font `number`: the face (cut to 63 characters), the size in tenths of a point (stored
// in points) unless it is a cell size (stored as it is), the style and the third value; then
// applies it through the window system. 0, or -3015 for an unknown number.
int NXSETDEFAULTFONT(int number, const char* face, int size, int style, int third);
// Reads font `number` (the menu font read back first for -1): the face copied into `face`
// (cut to the buffer, terminated), the size in tenths of a point (a cell size unchanged), the
// style and, when `third` is not null, the third value. 0, or -3015 for an unknown number.
int NXGETDEFAULTFONT(int number, char* face, int face_size, int* size, int* style, int* third);

// Reads a font string "face, size, style, third[, extra]" into `font`: blanks around numbers
// are ignored; the size is points or a cell size written W x H (either letter x); missing or
// empty fields keep their defaults (size 10, style 0, third 1, extra 0). 0, or -3009 "Invalid
// number argument" for a field that is no number (`font` is then unchanged).
int32_t ParseFontString(std::string_view text, FontChoice* font);
// "face,size,style,third," with the size in points or as W x H; with `extra`, the extra value
// and "," follow.
std::string FormatFontString(const FontChoice& font, bool extra);

}  // namespace engine
