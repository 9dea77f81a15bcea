// Built-in 390: one object made at run time, without a template.
//
// Arguments: type, parent window id, [caption, default empty], [x], [y], [width], [height]
// (each default -1, stored as given), [flags, default 0], [border style, default -1: not set].
// Checks stop the macro: a type outside 1..24 or a menu type (18, 19) -3015; the MDI form
// (type 1) -2076; a form with flag 0x40 (clipped child) -2077; any other type without 0x40
// -2078; neither 0x40 nor 0x80 -3015; a parent id naming no window -3015; and, once the parent
// is current, -2079 when the parent is the MDI frame object and the new object is not a form,
// when it is an editor window (a direct child of the MDI frame object), or the command line.
//
// The flags: 0x01 no maximize button (9), 0x02 no minimize button (10), 0x04 no system menu
// (13), 0x08 invisible (11), 0x1000 the default button (1), 0x2000 in design mode,
// 0x200/0x400/0x800 alignment (22) 1/0/2, 0x40000 property 69 = 1; a combo box's 0x4000 and
// 0x8000 give style (15) 1 and 2; 0x40 a child of the parent's client, 0x80 a window of its own.
//
// rc is the new object's id, or the error of making its record or its windows (a half-made
// object is taken down again). The object current afterwards is made current properly.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

int CreateSingleObjectBuiltin(Interpreter& in, int32_t argc);

}  // namespace desktop
