// The fonts and colors controls take from their properties: the realised font of an object
// (face 30, size 5 and the style properties), the bold variant an editor-style view needs, the
// line extent and spacing of an object's font, the color presentation parameters of a
// control's window, and the font the parts of a combo box share with it.
#pragma once

#include <cstdint>

#include "common/property_numbers.h"
#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace winsys {
struct FontAttrs;
}

namespace desktop {

inline constexpr int32_t kViewStyleEditor = 3;

// The font-table index of the object's font, or -1 when string property 30 (face) or property
// 5 (size) is unset or the table cannot provide the font.
int32_t GetObjectFontIndex(const WindowRecord* object);
// The attributes of that font (the font table's static copy), or null.
const winsys::FontAttrs* GetObjectFont(const WindowRecord* object);
// The bold variant of the object's font for an editor-style view (property 19 = 3) while some
// editor color is drawn in a font style; -1 (null) otherwise.
int32_t GetEditorControlBoldFontIndex(const WindowRecord* object);
// A view window's screen takes this font by its index (GetEditorControlBoldFontIndex); these are
// its attributes.
const winsys::FontAttrs* GetEditorControlBoldFont(const WindowRecord* object);

// What a line of the object's font takes, in pixels.
struct ObjectFontMeasure {
    int32_t line_extent = 12;  // height + external leading
    int32_t spacing = 4;       // max(internal leading - 1, 0) + external leading
};
// Measured on the object's client window (the screen when it has none); the defaults 12 and
// 4 when the font is not in the table. False (and `out` untouched) when no presentation space
// can be had.
bool MeasureObjectFont(const WindowRecord* object, ObjectFontMeasure* out);

// 'B': the background and disabled-background color presentation parameters of the object's
// client window; 'F': the foreground color. Other letters, or an object without a window:
// nothing. `color` is an RGB value (COLORREF).
void ApplyColorPresParams(const WindowRecord* object, char letter, uint32_t color);
// Presentation-parameter ids of the colors (their values are RGB, 4 bytes).
inline constexpr uint32_t kPresParamForeground = 1;
inline constexpr uint32_t kPresParamBackground = 3;
inline constexpr uint32_t kPresParamDisabledBackground = 11;

// The part takes the combo box's face (string property 30) and properties 5, 3, 4, 6, 7, 8.
void CopyComboFont(WindowRecord* part, const WindowRecord* combo);

}  // namespace desktop
