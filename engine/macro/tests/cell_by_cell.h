// The plain way to run p-code that the dispatch loop's results are checked against.
#pragma once

#include <cstdint>

#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Runs the frames above the base to their end one cell at a time through the opcode table's
// handlers.
inline void RunCellByCell(Interpreter& in) {
    while (in.frames.depth > in.base_depth) {
        const uint8_t op = *in.frame->ip++;
        kOpcodeTable[op].handler(in);
    }
}

}  // namespace engine
