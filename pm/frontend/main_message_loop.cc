#include "pm/frontend/main_message_loop.h"

#include <cstdint>

#include "engine/editing/files/disk_file.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "pm/frontend/current_window_keys.h"
#include "pm/frontend/deferred_lexer_errors.h"
#include "pm/frontend/frontend_start_host.h"
#include "pm/frontend/input/input_hook.h"
#include "pm/frontend/program_exit_request.h"
#include "pm/frontend/windows/window_classes.h"
#include "winsys/input.h"
#include "winsys/message_loop.h"
#include "winsys/window.h"

namespace {

inline constexpr int32_t kMainWindowRecord = 1;

}  // namespace

int32_t QueryEndSession(Interpreter& in) {
    CallNameInWindow(in, kMainWindowRecord, "-on-exit", true, 0, nullptr);
    ValueMemory* vm = in.vm;
    int32_t rc = 0;
    if (IsIntValue(vm, kRcCell) && ValueToIntNumber(vm, kRcCell, &rc) == 0) return rc;
    return 0;
}

namespace {

// Read ahead at idle time is done in pieces of this many bytes, input taken in between.
constexpr int64_t kReadAheadPiece = int64_t(4) << 20;

// Whether a message other than a timer's waits (a timer may be due at every look while the
// machine is busy; a piece of reading delays it only a little).
bool MessageWaits() {
    pm::QueueMessage m;
    return pm::PeekMsg(&m, 0, 1, pm::WM_TIMER - 1, false) ||
           pm::PeekMsg(&m, 0, pm::WM_TIMER + 1, UINT32_MAX, false);
}

// While no message waits, the buffers read the rest of their files into storage (disk_file.h):
// the window shows at once, and a change of a file by another program later takes nothing
// from its buffer.
void ReadAheadWhileIdle() {
    if (!BufferSourcesToReadAhead() || MessageWaits()) return;
    pm::PresentNow();  // what was painted is on the screen before the reading
    do {
        pm::PumpInput();
        if (MessageWaits()) return;
    } while (ReadBufferSourcesAhead(kReadAheadPiece));
}

}  // namespace

int32_t RunMainMessageLoop(Interpreter& in, DeferredLexerErrors* lexer_errors,
                           FrontEndStartHost* start_host) {
    int32_t code = 0;
    pm::QueueMessage m;
    while (!ProgramExitRequested(&code)) {
        ReadAheadWhileIdle();
        if (!GetMessageWithHook(&m, 0, 0, 0)) {
            // A quit never ends the editor by itself: the macros decide, nothing unsaved is
            // lost to it.
            if (QueryEndSession(in) == 0) RequestProgramExit(0);
            continue;
        }
        pm::DispatchMsg(m);
        PlayRecordedKeys();
        if (lexer_errors) lexer_errors->Run();
        // What the start found is told once the start's own messages are done and a window
        // has the focus, so that its boxes come up in front of the main window and take the
        // keys.
        if (start_host != nullptr && start_host->HasStartNotices() &&
            pm::QueuedMessageCount() == 0 && pm::QueryFocus() != 0) {
            start_host->RunStartNotices();
        }
    }
    return code;
}
