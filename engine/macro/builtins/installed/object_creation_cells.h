// Built-ins of object creation, embedded forms and the insert state: 292 (create objects from a
// form template), 534 (embed a form in an editor window), 536 (the form embedded in a slot),
// 131 (is the current object a text field), 150 (insert state), 151 (toggle insert mode) and 585
// (read-only mode in force). Objects belong to the object model, which sits above the
// interpreter and installs the bodies when the program starts; until then each cell answers
// -3014 "Illegal opcode", as an unwired cell does. Each cell reads its argument count and hands
// it on.
#pragma once

#include <cstdint>

class Interpreter;

struct ObjectCreationBuiltins {
    int (*create_objects)(Interpreter& in, int32_t argc) = nullptr;      // 292
    int (*embed_form)(Interpreter& in, int32_t argc) = nullptr;          // 534
    int (*embedded_form_id)(Interpreter& in, int32_t argc) = nullptr;    // 536
    int (*is_text_field)(Interpreter& in, int32_t argc) = nullptr;       // 131
    int (*insert_state)(Interpreter& in, int32_t argc) = nullptr;        // 150
    int (*toggle_insert_state)(Interpreter& in, int32_t argc) = nullptr; // 151
    int (*read_only_mode)(Interpreter& in, int32_t argc) = nullptr;      // 585
};

// Installs the bodies; returns the ones they replace.
ObjectCreationBuiltins SetObjectCreationBuiltins(ObjectCreationBuiltins builtins);

void OpCreateObjects(Interpreter& in);      // 292: count byte
void OpEmbedForm(Interpreter& in);          // 534: count byte
void OpEmbeddedFormId(Interpreter& in);     // 536: count byte
void OpIsTextField(Interpreter& in);        // 131: count byte
void OpInsertState(Interpreter& in);        // 150: count byte
void OpToggleInsertState(Interpreter& in);  // 151: count byte
void OpReadOnlyMode(Interpreter& in);       // 585: count byte
