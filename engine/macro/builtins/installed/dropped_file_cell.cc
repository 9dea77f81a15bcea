/*
 * Keeps one replaceable function pointer and runs it for its opcode, passing on the count byte,
 * which is fetched even while the pointer is null.
 */
#include "engine/macro/builtins/installed/dropped_file_cell.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

NextDroppedFileBuiltin g_body = nullptr;

}  // namespace

NextDroppedFileBuiltin SetNextDroppedFileBuiltin(NextDroppedFileBuiltin body) {
    const NextDroppedFileBuiltin old = g_body;
    g_body = body;
    return old;
}

void OpNextDroppedFile(Interpreter& in) {
    RunInstalledBuiltin(in, g_body);
}

}  // namespace engine
