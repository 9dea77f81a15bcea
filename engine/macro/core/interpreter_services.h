// InterpreterServices: the interpreter as the editing engine sees it (MacroServices): the
// run-time error path, the break key, keyboard-macro playback, rc, and global variables by name.
// The engine start installs one over its interpreter (InstallMacroServices).
#pragma once

#include "engine/editing/macro_services.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

class InterpreterServices final : public MacroServices {
  public:
    explicit InterpreterServices(Interpreter* in) : in_(in) {}

    // The status when the macro was halted, 0 when the error was ignored (a break in a level
    // that ignores the break key).
    int32_t HandleRunTimeError(int32_t status) override;
    int32_t StopKeyboardMacroPlayback(int32_t status) override;
    int32_t CheckBreakKey() override;
    bool ErrorHandlerActive() override;
    int32_t SetMacroRc(int32_t status) override;
    // The event table "default-keys" (0 until it exists).
    int32_t DefaultModeEventTable() override;
    int32_t FindGlobalVariable(const char* name) override;
    int32_t GetVariableInt(int32_t index) override;
    void GetVariableText(int32_t index, LstrWork* out) override;
    void SetVariableInt(int32_t index, int32_t value) override;

    // Running macros for the editing commands.
    int32_t FindMacroProcedure(const char* name) override;
    // A nested level tagged as a key command; the levels the macro opened are closed with it.
    int32_t CallMacroNested(int32_t index, const int32_t* arguments, int32_t count) override;
    // The flags word of the command's names-table information (GetCommandFlags).
    uint32_t CommandFlags(int32_t command) override;
    void CommandName(int32_t command, LstrWork* out) override;
    // The event's name in the style of key tables and name2event ("S").
    void EventName(int32_t event, LstrWork* out) override;
    // The binding of the event in the current buffer's mode table over "default-keys", through
    // prefix keys; the command found is staged in the last-index registers.
    int32_t FindEventHandler(int32_t event, int32_t mode, int32_t* command) override;
    bool AtBaseLevel() override;
    void ContinueKeySequence(std::string_view text) override;
    bool IsCallable(int32_t index) override;
    // False: no built-in or start-up option of this interpreter asks for every key, so only
    // the printable keys go through an editor window's key choice.
    bool WantsAllKeys() override;
    // The command's frame is pushed in the running level with the arguments (a library function
    // is called at once): the running loop goes on into it, and what it returns lands in rc.
    int32_t CallCommandInPlace(int32_t index, const int32_t* arguments, int32_t count) override;

    Interpreter* interpreter() const { return in_; }

  private:
    Interpreter* in_;
};

// The interpreter behind the macro services installed now; null when they are not an
// interpreter's (before the engine starts, in tests with scripted services). For the layers
// above the engine that raise events outside a built-in's call.
Interpreter* InstalledInterpreter();

}  // namespace engine
