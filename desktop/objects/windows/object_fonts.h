// The fonts of window objects: the key of the font table built from an object's font properties,
// and the font a window takes from them.
//
// Font properties: 30 face name (a string), 5 size in points, 3 bold, 4 italic, 6 strike-out,
// 8 underline, 60 printer font (style bit 0x200), 21 character set (its low byte). The key's
// layout is the font table's (desktop/frontend/fonts/font_table.h): the face is cut to 63 bytes so
// that it stays zero-terminated, and unused bytes are zero, so that equal properties give equal
// keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/property_numbers.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/fonts/font_table.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Fills a key from explicit values.
void InitFontKey(FontKey* key, std::string_view face, int32_t size, uint32_t style,
                 int32_t char_set);
// The key of the object's font properties.
void BuildObjectFontKey(const WindowRecord* object, FontKey* key);

// Gives the object's client window the font of its properties as its font presentation
// parameter ("points.face"). A text box instead always takes the system default font (its font
// parameter is removed). 1 when a font was set; 0 when the object has no window, for a text box,
// or when the font table cannot provide the font (the window keeps its font).
int32_t ApplyObjectFont(WindowRecord* object);

}  // namespace desktop
