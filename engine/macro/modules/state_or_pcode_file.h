// Reading the file a start or a command names: a state file (its first record is the state
// word, type 28) replaces the interpreter's tables; any other file is read as a compiled module
// and linked beside the modules already loaded. Nothing is scheduled to run: the caller pushes
// the entry procedures (startup_entries.h).
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

struct LoadedStartFile {
    int32_t module = 0;        // the module linked from a p-code file, 0 for a state file
    bool module_file = false;  // the file was a compiled module
};

// 0, the file layer's error (-2 when the file is missing), -3000 for a damaged or foreign file
// or for a second state file, -3002, or a linking error (reported). Without `allow_duplicates`
// a module whose file name is loaded already is refused with -3007 "Can't remove module" (it
// is still running); with it the module is linked beside the other.
int32_t LoadStateOrPcodeFile(Interpreter& in, const char* path, bool allow_duplicates,
                             bool allow_defmain, LoadedStartFile* out);

// The first 12 bytes of a state file: version, format and the state word. The state word when
// the first record is the state word (type 28), else 0; 0 when the file cannot be read.
uint32_t ReadStateFileStamp(const char* path, int32_t* version, int32_t* format);

}  // namespace engine
