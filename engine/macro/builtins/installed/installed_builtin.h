// Running a built-in whose body a higher layer installs (the display, printing, the object
// model, the controls): the cell reads
// its argument count when it has one, and a body not installed yet reports -3014
// "Illegal opcode", as an unbuilt cell does.
#pragma once

#include <cstdint>

#include "common/error_codes.h"
#include "engine/macro/core/interpreter.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline void RunInstalledBuiltin(Interpreter& in, int (*builtin)(ValueMemory*, int32_t)) {
    const int32_t argc = in.FetchByte();
    if (builtin == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    builtin(in.vm, argc);
}

inline void RunInstalledBuiltin(Interpreter& in, int (*builtin)(ValueMemory*)) {
    if (builtin == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    builtin(in.vm);
}

// A body that takes the interpreter itself (it reads operands or calls macros).
inline void RunInstalledBuiltin(Interpreter& in, int (*builtin)(Interpreter&, int32_t)) {
    const int32_t argc = in.FetchByte();
    if (builtin == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    builtin(in, argc);
}

}  // namespace engine
