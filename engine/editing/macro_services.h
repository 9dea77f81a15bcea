// MacroServices: what the editing engine needs of the macro interpreter, which is built above
// it: the run-time error path, the break key, keyboard-macro playback, the return code `rc`,
// the default mode event table, and global macro variables read and set by name.
//
// The interpreter implements it and installs it at engine start (InstallMacroServices); until
// then a neutral implementation answers (no macro runs, no variable exists, statuses pass
// through unchanged). Tests install a ScriptedMacroServices.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/lstr.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class MacroServices {
  public:
    virtual ~MacroServices() = default;

    // The run-time error handling of the interpreter; returns the status to continue with.
    virtual int32_t HandleRunTimeError(int32_t status) = 0;
    // Stops a playing keyboard macro and returns the status unchanged.
    virtual int32_t StopKeyboardMacroPlayback(int32_t status) = 0;
    // -3020 when break checking is on and the break key is held (the error is raised); else 0.
    virtual int32_t CheckBreakKey() = 0;
    // True while the macro error handler runs.
    virtual bool ErrorHandlerActive() = 0;
    // Sets the predefined variable rc; returns the status.
    virtual int32_t SetMacroRc(int32_t status) = 0;
    // The names index every new buffer takes as its mode event table.
    virtual int32_t DefaultModeEventTable() = 0;

    // Global macro variables: the names index of a variable (> 0), or 0 when there is none.
    virtual int32_t FindGlobalVariable(const char* name) = 0;
    virtual int32_t GetVariableInt(int32_t index) = 0;
    virtual void GetVariableText(int32_t index, LstrWork* out) = 0;
    virtual void SetVariableInt(int32_t index, int32_t value) = 0;

    // --- Running macros for the editing commands. Each has a neutral answer (no macro exists,
    // nothing runs) so that an engine without an interpreter keeps working.

    // The names index of the macro procedure or command of that name, 0 when there is none.
    virtual int32_t FindMacroProcedure(const char* /*name*/) = 0;
    // Calls the procedure or command in a nested interpreter level with integer arguments and
    // runs it to its end; 0, or the error that ended the call.
    virtual int32_t CallMacroNested(int32_t /*index*/, const int32_t* /*arguments*/,
                                    int32_t /*count*/) = 0;
    // Flags of a command (the second field of its names-table information); 0 for none.
    virtual uint32_t CommandFlags(int32_t /*command*/) = 0;
    // The command's name as the names table stores it; empty for none.
    virtual void CommandName(int32_t /*command*/, LstrWork* out) = 0;
    // The event's name as key tables write it (a key name such as "a_f2"); empty when unknown.
    virtual void EventName(int32_t /*event*/, LstrWork* out) = 0;
    // True while no macro runs (the interpreter is at its base level).
    virtual bool AtBaseLevel() = 0;
    // Finds the command bound to the event for the current window in lookup mode 1 (default),
    // 2 or 3; 0 and the names index in *command (0: no command, the key has a character to
    // type), or a negative status when the lookup failed.
    virtual int32_t FindEventHandler(int32_t /*event*/, int32_t /*mode*/, int32_t* command) = 0;
    // True for the names index of a procedure or command that can be called.
    virtual bool IsCallable(int32_t /*index*/) = 0;
    // True while the interpreter asks for every key (not only printable ones) to go through the
    // editor window's key choice.
    virtual bool WantsAllKeys() = 0;
    // The key-sequence text shown on the message line becomes `text` (at most 30 bytes) and
    // the next lookup continues the prefix sequence from the current prefix table.
    virtual void ContinueKeySequence(std::string_view /*text*/) = 0;
    // Calls a command from within a running macro (no new level) with integer arguments.
    virtual int32_t CallCommandInPlace(int32_t index, const int32_t* arguments, int32_t count) = 0;
};

MacroServices& Macros();
// Installs `services` (null: the neutral one) and returns the one installed before.
MacroServices* InstallMacroServices(MacroServices* services);

}  // namespace engine
