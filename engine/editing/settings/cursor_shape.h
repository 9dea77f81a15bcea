// The shape of the text cursor: four block shapes, each the top and the bottom of the block in
// thousandths of the character cell's height. Shape 0 insert mode, 1 overwrite mode, 2 and 3
// the same modes while the cursor lies past the end of its line or inside a tab. A vertical
// switch (on by default) replaces the block by a plain vertical bar.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct CursorShape {
    int16_t top;
    int16_t bottom;
};

struct CursorShapeTable {
    CursorShape shapes[4] = {{450, 1000}, {750, 1000}, {450, 1000}, {750, 1000}};
    bool vertical = true;  // on by default: a bar, not a block
};

CursorShapeTable& CursorShapes();

// Re-creates the current editor window's text cursor for insert or overwrite mode;
// `beyond_text` tells that the cursor column lies past the end of the line or inside a tab.
// Returns the shape's offset in the table (0, 2, 4 or 6), 0 when the current window has no view
// or the vertical cursor is used.
int32_t SetCursorShape(bool insert, bool beyond_text);

// SetCursorShape for the insert state of keyin, beyond the text when the cursor column lies
// past the end of its line or inside a tab.
int32_t RefreshCursorShape();

}  // namespace engine
