/*
 * Connects the object-creation opcodes to functions held in a replaceable table, g_builtins. Each
 * opcode passes its table entry to RunBody, which reads the argument count from the code and makes
 * the call.
 */
#include "engine/macro/object_creation_cells.h"

#include "common/error_codes.h"
#include "engine/macro/interpreter.h"

namespace {

ObjectCreationBuiltins g_builtins;

void RunBody(Interpreter& in, int (*body)(Interpreter&, int32_t)) {
    // The count byte is consumed before the null test, so the code position is past it even when
    // the opcode is reported as illegal.
    const int32_t argc = in.FetchByte();
    if (body == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    body(in, argc);
}

}  // namespace

// Returns the previous table, so a caller can put it back later.
ObjectCreationBuiltins SetObjectCreationBuiltins(ObjectCreationBuiltins builtins) {
    const ObjectCreationBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpCreateObjects(Interpreter& in) {
    RunBody(in, g_builtins.create_objects);
}

void OpEmbedForm(Interpreter& in) {
    RunBody(in, g_builtins.embed_form);
}

void OpEmbeddedFormId(Interpreter& in) {
    RunBody(in, g_builtins.embedded_form_id);
}

void OpIsTextField(Interpreter& in) {
    RunBody(in, g_builtins.is_text_field);
}

void OpInsertState(Interpreter& in) {
    RunBody(in, g_builtins.insert_state);
}

void OpToggleInsertState(Interpreter& in) {
    RunBody(in, g_builtins.toggle_insert_state);
}

void OpReadOnlyMode(Interpreter& in) {
    RunBody(in, g_builtins.read_only_mode);
}
