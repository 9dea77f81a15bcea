// The form editor's built-ins: 397 one outline rectangle, 398 dragging the selected controls
// (start, move, terminate, cancel), 400, 401 the horizontal and vertical design grid, 378
// copying the selected controls to the clipboard, 404 a default name and 405 a free tab index
// for the current object. They
// work on forms and their windows, which belong to the controls layer above the interpreter; it
// installs the bodies when the program starts. Until then each cell answers -3014 "Illegal
// opcode", as an unwired cell would. Every cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

class Interpreter;

using FormEditorBuiltin = int (*)(Interpreter& in, int32_t argc);

// The opcodes, in the order of their bodies.
inline constexpr int32_t kFormEditorOpcodes[] = {397, 398, 400, 401, 378, 404, 405};
inline constexpr int32_t kFormEditorBuiltinCount = 7;

// Installs the body of one opcode of the list (others are ignored); returns the one replaced.
FormEditorBuiltin SetFormEditorBuiltin(int32_t opcode, FormEditorBuiltin body);

void OpDrawOutlineRectangle(Interpreter& in);  // 397
void OpDragControls(Interpreter& in);          // 398
void OpDesignGridX(Interpreter& in);           // 400
void OpDesignGridY(Interpreter& in);           // 401
void OpCopyControls(Interpreter& in);          // 378
void OpDefaultControlName(Interpreter& in);    // 404
void OpFreeTabIndex(Interpreter& in);          // 405
