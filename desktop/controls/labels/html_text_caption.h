// A label's caption through the renderer of html_text.h, with the font, alignment and word wrap
// of the label's properties: face (string property 30, at most 31 characters), size (5, in
// points), bold (3), italic (4), strike-out (6), underline (8); alignment (22: bits 0-1 0 left,
// 1 right, 2 centred, 3 left; bit 2 centred vertically) and word wrap (70). The font's
// attributes come from the font table.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// What the renderer is given for a label: its caption, flags, face, size and style bits.
struct LabelTextStyle {
    std::string face;
    int32_t size = 0;  // tenths of a point
    uint32_t style = 0;
    uint32_t flags = 0;  // kTextCenter, kTextRight, kTextWordBreak
    bool centredVertically = false;
};
LabelTextStyle GetLabelTextStyle(const WindowRecord* label);

// The attributes of the label's font in the font table (a static buffer the next look-up
// overwrites); null when the table cannot give it.
const winsys::FontAttrs* LabelFontAttrs(const WindowRecord* label);
// Selects the label's font into `c`; false (nothing selected) when the table cannot give it.
bool SelectLabelFont(const WindowRecord* label, PaintContext* c);

// Draws the caption into `textRect` (the label's rectangle less its border), centred vertically
// when the alignment asks for it. Colors, background and border are the caller's; the label's
// font is selected in `c` on return. Nothing for an empty caption or a font the table cannot
// give.
void DrawLabelCaption(WindowRecord* label, PaintContext* c, const TopDownRect& textRect);

// The size in pixels that the label's caption needs when laid out `textWidth` pixels wide (a
// word-wrapped caption keeps that width and takes the height of its lines; any other the width
// of its longest line), without borders: 1 with *width and *height set. A label with segments
// only lays them out again and answers 0, as it does for an empty caption, a font the table
// cannot give or when no presentation space can be had: the label keeps its size.
int ComputeLabelNaturalSize(WindowRecord* label, int32_t textWidth, int32_t* width,
                            int32_t* height);

}  // namespace desktop
