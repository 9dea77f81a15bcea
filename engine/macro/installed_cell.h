// Cells whose bodies a layer above the interpreter (the object model, the controls) installs
// when the program starts. Each reads its count byte and hands it to its body; until a body is
// installed the cell answers -3014 "Illegal opcode", as an unwired cell would.
#pragma once

#include <cstdint>

class Interpreter;

using InstalledCellBody = int (*)(Interpreter& in, int32_t argc);

void RunInstalledCell(Interpreter& in, InstalledCellBody body);
