/*
 * Connects macro code to the concurrent process, whose real work is done by the object behind
 * Processes(). The start and query handlers fetch an argument count and call a built-in that works
 * on the value stack. A start copies the current window's view into a position record of its own
 * and hands both command and record to the process. A query leaves one integer, unless a break
 * ends it early.
 */
#include "engine/macro/builtins/system/process_builtins.h"

#include "common/error_codes.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_call.h"
#include "engine/macro/builtins/process_services.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

int BuiltinStartConcurrentProcess(ValueMemory* vm) {
    PositionRecord* view = TextView(CurrentWindow());
    if (view == nullptr) {
        // The command is still on the stack here, so it is dropped unread before the error goes
        // out.
        PopCell(vm);
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    PositionRecord* output = AllocPositionRecord();
    if (output == nullptr) {
        PopCell(vm);
        return SetRcOrReport(vm, kErrTooManySelections);
    }
    const lstr* command = nullptr;
    const int status = PopString(vm, &command);
    if (status != 0) {
        FreePositionRecord(output);
        return status;
    }
    CopyPositionRecord(output, view);
    const int32_t rc = Processes().StartProcess(command, output);
    // The record is given back only when the start fails; after rc 0 it must stay allocated.
    if (rc != 0) FreePositionRecord(output);
    return SetRcOrReport(vm, rc);
}

int BuiltinQueryConcurrentProcess(ValueMemory* vm, int32_t argc) {
    char letter = 'P';
    if (argc >= 1) {
        const int status = PopOptionLetter(vm, &letter, "CBRP");
        if (status != 0) {
            ReportValueError(vm, kErrInvalidArgument);
            // A bad letter still pushes a 0 after the report, so the query yields its one value.
            return PushInt(vm, 0);
        }
    }
    switch (letter) {
        case 'C':
            return PushInt(vm, Processes().OutputColumn(0));
        case 'B':
            return PushInt(vm, Processes().ShowsProcessBuffer(0));
        case 'R': {
            Ui().SetBreakPollCountdown(1);
            const int status = Macros().CheckBreakKey();
            // The break check comes before the poll, and a non-zero status returns with nothing
            // polled or pushed.
            if (status != 0) return status;
            Processes().Poll();
            return PushInt(vm, Processes().Running() ? 1 : 0);
        }
        default:
            return PushInt(vm, Processes().Running() ? 1 : 0);
    }
}

void OpStartConcurrentProcess(Interpreter& in) {
    in.FetchByte();
    BuiltinStartConcurrentProcess(in.vm);
}

void OpQueryConcurrentProcess(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    BuiltinQueryConcurrentProcess(in.vm, argc);
}

void OpSendProcessBreak(Interpreter& in) {
    in.FetchByte();
    Processes().SendBreak();
}

void OpProcessCellNotAvailable(Interpreter& in) {
    in.HaltMacroWithError(kErrIllegalOpcode);
}

}  // namespace engine
