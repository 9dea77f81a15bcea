// The built-in that sets one text segment of the current label. Labels belong to the controls
// layer, which sits above the interpreter and installs the body when the program starts; until then
// the cell answers -3014 "Illegal opcode", as an unwired cell would. The cell reads its
// argument count and hands it on.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpSetLabelSegment = 512;

class Interpreter;

using LabelSegmentBuiltin = int (*)(Interpreter& in, int32_t argc);

// Installs the body; returns the one it replaces.
LabelSegmentBuiltin SetLabelSegmentBuiltin(LabelSegmentBuiltin body);

void OpSetLabelSegment(Interpreter& in);  // count byte

}  // namespace engine
