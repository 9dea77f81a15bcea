// Built-ins 139 and 140: which character of the current object's cursor line lies under a
// pixel x of its window. A combo box answers through its text box part. A text box answers
// through its input field: the byte boundary the field would put its cursor at for a click at
// x, plus 1. Any other object needs a displayed view (a screen record), else the macro stops
// with -2073.
//
// 139 gives the 0-based index of the character under x in the cursor line as its row shows it
// (tabs expanded), counted from the text margin and starting at the first column the row shows;
// a hex view has no line text there, so x counts blanks. 140 first scrolls the cursor into view
// and gives the 1-based column under x (tabs and the horizontal scroll taken into account); a
// hex view gives the 1-based byte of the row under x.
//
// Characters past the end of the line count as blanks, so a pixel right of the text still names
// a column; a pixel left of the text margin names the first shown column.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// The answers for an object (the cursor line of its view); -2073 when it has none to give.
int32_t TextIndexAtX(WindowRecord* object, int32_t x);
int32_t ColumnAtX(WindowRecord* object, int32_t x);

int TextIndexAtXBuiltin(Interpreter& in, int32_t argc);  // 139: pixel x
int ColumnAtXBuiltin(Interpreter& in, int32_t argc);     // 140: pixel x

}  // namespace desktop
