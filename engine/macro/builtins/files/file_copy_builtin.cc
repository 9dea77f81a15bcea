/*
 * Lets a macro copy a file, taking the source and destination names from the stack and giving the
 * code both as rc and as the result.
 */
#include "engine/macro/builtins/files/file_copy_builtin.h"

#include <string>

#include "common/error_codes.h"
#include "engine/editing/saving/file_copy.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

int BuiltinCopyFile(ValueMemory* vm, int32_t argc) {
    // This is the code a call with fewer than two arguments ends with.
    int32_t rc = kErrInvalidArgument;
    if (argc >= 2) {
        for (int32_t i = 2; i < argc; ++i) PopCell(vm);  // arguments after the second
        const lstr* text = nullptr;
        std::string destination, source;
        rc = PopString(vm, &text);
        // Copied before the next pop, which reuses the text pointer. The destination is the last
        // argument and so comes off first; each later step runs only while rc is 0, so the first
        // error is the one returned.
        if (rc == 0) destination.assign(text->view());
        if (rc == 0) rc = PopString(vm, &text);
        if (rc == 0) source.assign(text->view());
        if (rc == 0) rc = CopyFileWithAttributes(source, destination);
    } else {
        for (int32_t i = 0; i < argc; ++i) PopCell(vm);
    }
    SetMacroRc(vm, rc);
    return PushInt(vm, rc);
}

void OpCopyFile(Interpreter& in) {
    BuiltinCopyFile(in.vm, in.FetchByte());
}

}  // namespace engine
