#include "engine/macro/interpreter_services.h"

#include <cstring>

#include "engine/macro/interpreter.h"
#include "engine/macro/names_builtins.h"

int32_t InterpreterServices::HandleRunTimeError(int32_t status) {
    bool show = false, located = false;
    return in_->HandleRunTimeError(status, &show, &located) ? status : 0;
}

int32_t InterpreterServices::StopKeyboardMacroPlayback(int32_t status) {
    return in_->StopKeyboardMacroPlayback(status);
}

int32_t InterpreterServices::CheckBreakKey() {
    return in_->CheckBreakKey();
}

bool InterpreterServices::ErrorHandlerActive() {
    return in_->errors.hook_active;
}

int32_t InterpreterServices::SetMacroRc(int32_t status) {
    return in_->SetMacroRc(status);
}

int32_t InterpreterServices::DefaultModeEventTable() {
    return FindNameBytes(in_->names, "default-keys", 12, kNameEventTable);
}

int32_t InterpreterServices::FindGlobalVariable(const char* name) {
    return FindNameBytes(in_->names, name, int32_t(std::strlen(name)), kNameGlobal);
}

int32_t InterpreterServices::GetVariableInt(int32_t index) {
    const int32_t cell = GlobalVariableCell(in_->vm, in_->names, index);
    int32_t value = 0;
    if (cell == 0 || ValueToInt(in_->vm, cell, &value) != 0) return 0;
    return value;
}

void InterpreterServices::GetVariableText(int32_t index, LstrWork* out) {
    out->len = 0;
    const int32_t cell = GlobalVariableCell(in_->vm, in_->names, index);
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    if (cell != 0 && ValueToText(in_->vm, cell, &text, &buffer) == 0) out->assign(text->view());
}

void InterpreterServices::SetVariableInt(int32_t index, int32_t value) {
    const int32_t cell = GlobalVariableCell(in_->vm, in_->names, index);
    if (cell != 0) SetCellInt(in_->vm, cell, value);
}
