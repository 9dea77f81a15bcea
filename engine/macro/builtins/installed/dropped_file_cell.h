// The built-in of the next name of the files dropped on the editor, while "-on-drop-files" runs.
// The drop state belongs to the object model, which sits above the interpreter and installs the
// body when the program starts; until then the cell answers -3014 "Illegal opcode", as an
// unwired cell would. The cell reads its argument count (it takes none) and hands it on.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpNextDroppedFile = 367;

class Interpreter;

using NextDroppedFileBuiltin = int (*)(Interpreter& in, int32_t argc);

// Installs the body (null: unwired again); returns the one it replaces.
NextDroppedFileBuiltin SetNextDroppedFileBuiltin(NextDroppedFileBuiltin body);

void OpNextDroppedFile(Interpreter& in);  // count byte

}  // namespace engine
