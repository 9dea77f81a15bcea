// The built-ins of the default fonts (394) and of the font dialog (436).
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

// 394: font number [, font string]. With a font string the font is set first (its size in
// points); errors halt the macro. Pushes the font as "face,size,style,third," (the size in
// points, a cell size as W x H).
int BuiltinDefaultFont(ValueMemory* vm, int32_t argc);
// 436: [flags [, font string]] (flags default 1): the font dialog with that font preselected.
// Pushes the chosen font as 394 does, followed by "extra," when flags has bit 0x100; the empty
// text when the dialog is cancelled. A bad font string halts the macro.
int BuiltinFontDialog(ValueMemory* vm, int32_t argc);

void OpDefaultFont(Interpreter& in);
void OpFontDialog(Interpreter& in);

}  // namespace engine
