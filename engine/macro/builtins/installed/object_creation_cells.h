// Built-ins of object creation, embedded forms and the insert state: create objects from a
// form template, embed a form in an editor window, the form embedded in a slot, is the current
// object a text field, the insert state, toggle insert mode and the read-only mode in force.
// Objects belong to the object model, which sits above the interpreter and installs the bodies when
// the program starts; until then each cell answers -3014 "Illegal opcode", as an unwired cell does.
// Each cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpIsTextField = 131;
inline constexpr int32_t kOpInsertState = 150;
inline constexpr int32_t kOpToggleInsertState = 151;
inline constexpr int32_t kOpCreateObjects = 292;
inline constexpr int32_t kOpEmbedForm = 534;
inline constexpr int32_t kOpEmbeddedFormId = 536;
inline constexpr int32_t kOpReadOnlyMode = 585;

class Interpreter;

struct ObjectCreationBuiltins {
    int (*create_objects)(Interpreter& in, int32_t argc) = nullptr;
    int (*embed_form)(Interpreter& in, int32_t argc) = nullptr;
    int (*embedded_form_id)(Interpreter& in, int32_t argc) = nullptr;
    int (*is_text_field)(Interpreter& in, int32_t argc) = nullptr;
    int (*insert_state)(Interpreter& in, int32_t argc) = nullptr;
    int (*toggle_insert_state)(Interpreter& in, int32_t argc) = nullptr;
    int (*read_only_mode)(Interpreter& in, int32_t argc) = nullptr;
};

// Installs the bodies; returns the ones they replace.
ObjectCreationBuiltins SetObjectCreationBuiltins(ObjectCreationBuiltins builtins);

void OpCreateObjects(Interpreter& in);      // count byte
void OpEmbedForm(Interpreter& in);          // count byte
void OpEmbeddedFormId(Interpreter& in);     // count byte
void OpIsTextField(Interpreter& in);        // count byte
void OpInsertState(Interpreter& in);        // count byte
void OpToggleInsertState(Interpreter& in);  // count byte
void OpReadOnlyMode(Interpreter& in);       // count byte

}  // namespace engine
