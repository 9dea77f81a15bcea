/*
 * Dispatches instructions through a table indexed by MiscBuiltin, with one replaceable body per
 * cell. The argument count byte is consumed before the lookup, and an empty slot reports an
 * illegal opcode.
 */
#include "engine/macro/misc_builtin_cells.h"

#include <array>

#include "common/error_codes.h"
#include "engine/macro/interpreter.h"

namespace {

std::array<MiscBuiltinBody, size_t(MiscBuiltin::kCount)> g_bodies{};

}  // namespace

MiscBuiltinBody SetMiscBuiltin(MiscBuiltin cell, MiscBuiltinBody body) {
    MiscBuiltinBody& slot = g_bodies[size_t(cell)];
    const MiscBuiltinBody old = slot;
    slot = body;
    return old;
}

void RunMiscBuiltin(Interpreter& in, MiscBuiltin cell) {
    const int32_t argc = in.FetchByte();
    const MiscBuiltinBody body = g_bodies[size_t(cell)];
    if (body == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    body(in, argc);
}
