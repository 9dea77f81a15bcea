/*
 * Turns the editing engine's requests into operations on one interpreter's names table, variable
 * cells and level stack. Variables and macros are first looked up by name, and the index found is
 * what the read, write and call methods take. For a key, FindEventHandler yields a command index,
 * which can run to its end in a level of its own (CallMacroNested) or be entered in the level
 * already running (CallCommandInPlace). Prefix-key state lives in the interpreter's last_index
 * registers: ContinueKeySequence sets it and a completed key lookup clears it.
 */
#include "engine/macro/core/interpreter_services.h"

#include <cstring>

#include "engine/editing/keys/choose_key_table.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/view_id.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/commands/key_binding.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"

namespace engine {

int32_t InterpreterServices::HandleRunTimeError(int32_t status) {
    // The interpreter fills both flags, but callers here learn only whether the macro was halted.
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
    // The remembered index counts only while it still names an event table; otherwise the table is
    // looked up by name again, and that result is not stored here.
    if (in_->default_keys > 0 && (IsValidNameIndex(in_->names, in_->default_keys) & kNameEventTable)) {
        return in_->default_keys;
    }
    return FindNameBytes(in_->names, "default-keys", 12, kNameEventTable);
}

int32_t InterpreterServices::FindGlobalVariable(const char* name) {
    return FindNameBytes(in_->names, name, int32_t(std::strlen(name)), kNameGlobal);
}

int32_t InterpreterServices::GetVariableInt(int32_t index) {
    const int32_t cell = GlobalVariableCell(in_->vm, in_->names, index);
    int32_t value = 0;
    // A missing cell and a value that does not convert both read as 0, so callers cannot tell them
    // from a stored 0.
    if (cell == 0 || ValueToInt(in_->vm, cell, &value) != 0) return 0;
    return value;
}

void InterpreterServices::GetVariableText(int32_t index, LstrWork* out) {
    // Emptied first, so a missing variable or a failed conversion leaves an empty text and not the
    // caller's old one.
    out->len = 0;
    const int32_t cell = GlobalVariableCell(in_->vm, in_->names, index);
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    if (cell != 0 && ValueToText(in_->vm, cell, &text, &buffer) == 0) out->assign(text->view());
}

void InterpreterServices::SetVariableInt(int32_t index, int32_t value) {
    const int32_t cell = GlobalVariableCell(in_->vm, in_->names, index);
    // Without a cell the value is dropped silently.
    if (cell != 0) SetCellInt(in_->vm, cell, value);
}

int32_t InterpreterServices::FindMacroProcedure(const char* name) {
    return FindNameBytes(in_->names, name, int32_t(std::strlen(name)), kNameCallable);
}

int32_t InterpreterServices::CallMacroNested(int32_t index, const int32_t* arguments,
                                             int32_t count) {
    if (const int32_t rc = in_->PushInterpreterLevel()) return rc;
    // Taken after the push, so it counts the new level itself: pushed from base level, it is 1.
    const int32_t level = in_->level_count;
    in_->SetLevelTag(kLevelKeyCommand);
    int32_t rc = 0;
    for (int32_t i = 0; i < count && rc == 0; ++i) rc = PushInt(in_->vm, arguments[i]);
    if (rc == 0) rc = in_->CallCommandIndex(count, index);
    // Runs only once the arguments and the call are in place; rc reports failures of that setup,
    // not how the loop ended.
    if (rc == 0) in_->RunMacroLoop(false);
    while (in_->level_count > level) in_->PopInterpreterLevel();
    // If the macro left three levels open and `level` is 1, the loop above pops down to 1 and this
    // pops the last. If the macro's own level is already gone, the count is below `level` and the
    // caller's level stays untouched.
    if (in_->level_count == level) in_->PopInterpreterLevel();
    return rc;
}

uint32_t InterpreterServices::CommandFlags(int32_t command) {
    return uint32_t(GetCommandFlags(*in_, command));
}

void InterpreterServices::CommandName(int32_t command, LstrWork* out) {
    out->assign(in_->NameOf(command));
}

bool InterpreterServices::AtBaseLevel() {
    return in_->level_count == 0;
}

void InterpreterServices::EventName(int32_t event, LstrWork* out) {
    out->assign(in_->host->EventName(event, 'S'));
}

int32_t InterpreterServices::FindEventHandler(int32_t event, int32_t mode, int32_t* command) {
    *command = 0;
    // The editor window's own choice comes first (the buffer's key command, the selection
    // command for a key typed over a selection); the lookup mode is its stage. The ON-SELECT
    // lookup of that choice comes back here and never chooses again.
    KeyEvent key;
    key.code = event;
    if (event >= kEventFirstExtended) key.character = in_->host->EventCodeToChar(event);
    // A true result ends the lookup with whatever command the choice stored, and the mode tables
    // are not consulted.
    if (ChooseKeyTable(CurrentWindow(), key, mode, command)) {
        in_->last_index->prefix_continue = false;
        return 0;
    }
    const BufferRecord* buffer = CurrentBuffer();
    // With no current buffer the table is 0, leaving "default-keys" as the only table given.
    const int32_t mode_table = buffer != nullptr ? buffer->mode_event_table : 0;
    int32_t binding = 0;
    const int32_t status =
        ResolveKeyInModeTable(*in_, event, &binding, DefaultModeEventTable(), mode_table);
    // An error leaves *command at 0 and, unlike the other exits, does not touch prefix_continue.
    if (status < 0) return status;
    // A binding that names no table or module (status 1) leaves the key unbound; so does the
    // probe answer of a prefix key, which only the form controls ask for.
    if (status == 0 && binding > 0) *command = binding;
    in_->last_index->prefix_continue = false;
    return 0;
}

void InterpreterServices::ContinueKeySequence(std::string_view text) {
    // Anything beyond kKeySequenceMax bytes is cut off.
    in_->last_index->key_sequence.assign(text.substr(0, kKeySequenceMax));
    in_->last_index->prefix_continue = true;
}

bool InterpreterServices::IsCallable(int32_t index) {
    // The range test comes first, so 0, negative numbers and 65536 or more never reach the names
    // table.
    return index > 0 && index < 0x10000 && (IsValidNameIndex(in_->names, index) & kNameCallable);
}

bool InterpreterServices::WantsAllKeys() {
    return false;
}

int32_t InterpreterServices::CallCommandInPlace(int32_t index, const int32_t* arguments,
                                                int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // A failed push takes back the arguments already pushed: failing at i = 2 pops two cells,
        // so the running level's stack is as it was before the call.
        if (const int32_t rc = PushInt(in_->vm, arguments[i])) {
            while (i-- > 0) PopCell(in_->vm);
            return rc;
        }
    }
    return CallNameIndex(*in_, index, count, false);
}

Interpreter* InstalledInterpreter() {
    // The cast yields null when the installed services are of another class.
    auto* services = dynamic_cast<InterpreterServices*>(&Macros());
    return services != nullptr ? services->interpreter() : nullptr;
}

}  // namespace engine
