/*
 * Gives code outside the interpreter a small set of calls onto the Interpreter behind in_: error
 * and break handling, global variables by name or index, command metadata and nested macro calls.
 * Names are first turned into names-heap indexes by the Find methods, and the variable, call and
 * command methods then take those indexes. State lives in in_, so results depend on its current
 * level and names heap.
 */
#include "engine/macro/interpreter_services.h"

#include <charconv>
#include <cstring>

#include "engine/editing/keyboard_macro_recorder.h"
#include "engine/macro/eval_stack.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/names_heap.h"
#include "engine/macro/names_builtins.h"

// The show and located results are dropped; a caller sees status only when the interpreter returns
// true, otherwise 0.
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

// Returns 0 both for a stored zero and for a variable that has no cell or does not convert, so
// callers cannot tell these apart.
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

int32_t InterpreterServices::FindMacroProcedure(const char* name) {
    return FindNameBytes(in_->names, name, int32_t(std::strlen(name)), kNameCallable);
}

// Runs a macro to completion on its own interpreter level. The returned code covers pushing the
// level, the arguments and the call, not the outcome of the macro loop.
int32_t InterpreterServices::CallMacroNested(int32_t index, const int32_t* arguments,
                                             int32_t count) {
    if (const int32_t rc = in_->PushInterpreterLevel()) return rc;
    const int32_t level = in_->level_count;
    in_->SetLevelTag(kLevelKeyCommand);
    int32_t rc = 0;
    for (int32_t i = 0; i < count && rc == 0; ++i) rc = PushInt(in_->vm, arguments[i]);
    const NameEntry* entry = GetNameEntry(in_->names, index);
    if (entry != nullptr && (entry->kind & kNameCommand)) TakeRecordSourceForCommand();
    if (rc == 0) rc = in_->CallCommandIndex(count, index);
    if (rc == 0) in_->RunMacroLoop(false);
    while (in_->level_count > level) in_->PopInterpreterLevel();
    // The macro may already have popped its own level, so this level is popped only if it is still
    // the top one.
    if (in_->level_count == level) in_->PopInterpreterLevel();
    return rc;
}

// Reads the second comma-separated field of the entry's info text as a number: "a, 12,b" gives "
// 12", then "12", then 12. Missing fields give 0.
uint32_t InterpreterServices::CommandFlags(int32_t command) {
    const NameEntry* entry = GetNameEntry(in_->names, command);
    if (entry == nullptr || entry->info == 0) return 0;
    const lstr* info = NameHeapLstr(in_->names->heap, entry->info);
    if (info == nullptr) return 0;
    const std::string_view text = info->view();
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return 0;
    std::string_view field = text.substr(comma + 1);
    field = field.substr(0, field.find(','));
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    // from_chars does not skip blanks, hence the stripping above, and leaves value at 0 when no
    // number can be read.
    int64_t value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return uint32_t(value);
}

void InterpreterServices::CommandName(int32_t command, LstrWork* out) {
    out->assign(in_->NameOf(command));
}

bool InterpreterServices::AtBaseLevel() {
    return in_->level_count == 0;
}
