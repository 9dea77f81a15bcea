/*
 * Gives macros the next dropped file name by placing a function in the interpreter's cell for that
 * built-in.
 */
#include "desktop/objects/builtins/dropped_file_builtin.h"

#include <string>

#include "desktop/objects/windows/object_window_ops_dropped_files.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/installed/dropped_file_cell.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

int NextDroppedFileBody(Interpreter& in, int32_t argc) {
    PopArgumentCells(in.vm, argc, nullptr, 0);  // it takes none: extra ones are dropped
    // The local string owns the bytes until PushBytes has returned.
    const std::string name = NextDroppedFile();
    return PushBytes(in.vm, name.data(), int32_t(name.size()));
}

}  // namespace

void InstallDroppedFileBuiltin() {
    // Until this has run, the cell does not hold the body above.
    SetNextDroppedFileBuiltin(&NextDroppedFileBody);
}

}  // namespace desktop
