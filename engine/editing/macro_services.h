// MacroServices: what the editing engine needs of the macro interpreter, which is built above
// it: the run-time error path, the break key, keyboard-macro playback, the return code `rc`,
// the default mode event table, and global macro variables read and set by name.
//
// The interpreter implements it and installs it at engine start (InstallMacroServices); until
// then a neutral implementation answers (no macro runs, no variable exists, statuses pass
// through unchanged). Tests install a ScriptedMacroServices.
#pragma once

#include <cstdint>

#include "common/lstr.h"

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
};

MacroServices& Macros();
// Installs `services` (null: the neutral one) and returns the one installed before.
MacroServices* InstallMacroServices(MacroServices* services);
