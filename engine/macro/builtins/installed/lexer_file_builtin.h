// The built-in that loads a lexer definition file. Lexer definitions belong to the display layer,
// which sits above the interpreter; it installs the loader here when the engine starts, and
// the object model installs the re-application of every view. Without a loader the built-in
// answers -3014 "Illegal opcode", as an unwired cell would.
#pragma once

#include <cstdint>

#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpLoadLexerFile = 465;

class Interpreter;

struct LexerFileHooks {
    // Registers the sections of the file: 0, the open error, or -3547.
    int32_t (*load)(const char* file_name) = nullptr;
    // Re-applies every view (no object, mode 2) so open windows pick up changed definitions.
    void (*refresh_all_views)() = nullptr;
};

// Installs the hooks; returns the ones they replace.
LexerFileHooks SetLexerFileHooks(LexerFileHooks hooks);

// Pops the file name, loads it, sets rc to the result and re-applies every view; pushes
// nothing. Returns the status.
int32_t BuiltinLoadLexerFile(ValueMemory* vm);

void OpLoadLexerFile(Interpreter& in);  // count byte

}  // namespace engine
