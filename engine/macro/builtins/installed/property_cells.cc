/*
 * Reads the operands of the property instructions and passes them to bodies kept in one
 * replaceable table. Each cell fetches its bytes, asks Installed whether its body is there, and
 * then calls it or leaves the macro error as the only effect. The table is exchanged as a whole,
 * so a member left null in the new one unwires its cell.
 */
#include "engine/macro/builtins/installed/property_cells.h"

#include "common/error_codes.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

PropertyBuiltins g_builtins;

// A cell whose body is not installed stops the macro as an unwired cell does.
bool Installed(Interpreter& in, const void* body) {
    if (body != nullptr) return true;
    in.ReportMacroError(kErrIllegalOpcode);
    return false;
}

}  // namespace

PropertyBuiltins SetPropertyBuiltins(PropertyBuiltins builtins) {
    const PropertyBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpGetCurrentProperty(Interpreter& in) {
    // Fetched before the check, so the operand byte is consumed whether or not a body is
    // installed.
    const int32_t property = in.FetchByte();
    // The cast to a plain pointer lets one check serve bodies of different signatures.
    if (Installed(in, reinterpret_cast<const void*>(g_builtins.get_current)))
        g_builtins.get_current(in, property);
}

void OpSetCurrentProperty(Interpreter& in) {
    const int32_t property = in.FetchByte();
    if (Installed(in, reinterpret_cast<const void*>(g_builtins.set_current)))
        g_builtins.set_current(in, property);
}

void OpGetHandleProperty(Interpreter& in) {
    // The property byte comes first in the instruction, so these two fetches must keep their
    // order.
    const int32_t property = in.FetchByte();
    const int32_t place = in.FetchByte();
    if (Installed(in, reinterpret_cast<const void*>(g_builtins.get_by_handle)))
        g_builtins.get_by_handle(in, property, place);
}

void OpSetHandleProperty(Interpreter& in) {
    const int32_t property = in.FetchByte();
    const int32_t keep = in.FetchByte();
    if (Installed(in, reinterpret_cast<const void*>(g_builtins.set_by_handle)))
        g_builtins.set_by_handle(in, property, keep);
}

void OpRunWithObject(Interpreter& in) {
    const int32_t distance = in.FetchByte();
    if (Installed(in, reinterpret_cast<const void*>(g_builtins.run_with_object)))
        g_builtins.run_with_object(in, distance);
}

}  // namespace engine
