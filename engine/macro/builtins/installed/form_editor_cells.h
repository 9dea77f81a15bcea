// The form editor's built-ins: one outline rectangle, dragging the selected controls (start,
// move, terminate, cancel), the horizontal and vertical design grid, copying the selected
// controls to the clipboard, a default name and a free tab index for the current object. They
// work on forms and their windows, which belong to the controls layer above the interpreter; it
// installs the bodies when the program starts. Until then each cell answers -3014 "Illegal
// opcode", as an unwired cell would. Every cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

using FormEditorBuiltin = int (*)(Interpreter& in, int32_t argc);

// The cells of the form editor, by the names of the opcode table.
inline constexpr int32_t kOpDrawOutlineRectangle = 397;
inline constexpr int32_t kOpDragControls = 398;
inline constexpr int32_t kOpDesignGridX = 400;
inline constexpr int32_t kOpDesignGridY = 401;
inline constexpr int32_t kOpCopyControls = 378;
inline constexpr int32_t kOpDefaultControlName = 404;
inline constexpr int32_t kOpFreeTabIndex = 405;

// The opcodes, in the order of their bodies.
inline constexpr int32_t kFormEditorOpcodes[] = {kOpDrawOutlineRectangle, kOpDragControls,
                                                 kOpDesignGridX,          kOpDesignGridY,
                                                 kOpCopyControls,         kOpDefaultControlName,
                                                 kOpFreeTabIndex};
inline constexpr int32_t kFormEditorBuiltinCount = 7;

// Installs the body of one opcode of the list (others are ignored); returns the one replaced.
FormEditorBuiltin SetFormEditorBuiltin(int32_t opcode, FormEditorBuiltin body);

void OpDrawOutlineRectangle(Interpreter& in);
void OpDragControls(Interpreter& in);
void OpDesignGridX(Interpreter& in);
void OpDesignGridY(Interpreter& in);
void OpCopyControls(Interpreter& in);
void OpDefaultControlName(Interpreter& in);
void OpFreeTabIndex(Interpreter& in);

}  // namespace engine
