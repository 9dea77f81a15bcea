// Built-in 430: the pixel width a list needs to show its widest line, in the scale unit of the
// current window (twips for objects placed in twips, else pixels), so a macro can size a list or
// its horizontal scroll range.
//
// Every line from line 1 on is measured in the window's font, without the line's first
// character (the flag character a list keeps in front of each line):
//   - a list with pictures (property 57): the text after the picture prefix ("300 5:text"), plus
//     the prefix's indent (twips) and half the width of the list's picture;
//   - a list with column stops: the text after the line's last tab (without its first
//     character when it has no tab), plus where the last column starts (the column widths 0 to
//     99 added up to the first that is 0);
//   - otherwise the text itself.
// An empty line counts 0; an empty buffer, and a line that cannot be read, give 0.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// The widest line of the window's view in pixels; 0 for a window without a view.
int32_t WidestLinePixels(WindowRecord* window);

// Pushes the width for the current window; a window without a view halts the macro with -2073.
int WidestLineBuiltin(Interpreter& in);

}  // namespace desktop
