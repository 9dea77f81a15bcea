#include "desktop/frontend/main_message_loop.h"

#include <cstdint>

#include "desktop/frontend/current_window_keys.h"
#include "desktop/frontend/deferred_lexer_errors.h"
#include "desktop/frontend/frontend_start_host.h"
#include "desktop/frontend/input/input_hook.h"
#include "desktop/frontend/program_exit_request.h"
#include "desktop/frontend/windows/window_classes.h"
#include "engine/editing/files/disk_file.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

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
    winsys::QueueMessage m;
    return winsys::PeekMsg(&m, 0, 1, winsys::WM_TIMER - 1, false) ||
           winsys::PeekMsg(&m, 0, winsys::WM_TIMER + 1, UINT32_MAX, false);
}

// While no message waits, the buffers read the rest of their files into storage (disk_file.h):
// the window shows at once, and a change of a file by another program later takes nothing
// from its buffer.
void ReadAheadWhileIdle() {
    if (!BufferSourcesToReadAhead() || MessageWaits()) return;
    winsys::PresentNow();  // what was painted is on the screen before the reading
    do {
        winsys::PumpInput();
        if (MessageWaits()) return;
    } while (ReadBufferSourcesAhead(kReadAheadPiece));
}

}  // namespace

int32_t RunMainMessageLoop(Interpreter& in, DeferredLexerErrors* lexer_errors,
                           FrontEndStartHost* start_host) {
    int32_t code = 0;
    winsys::QueueMessage m;
    while (!ProgramExitRequested(&code)) {
        ReadAheadWhileIdle();
        if (!GetMessageWithHook(&m, 0, 0, 0)) {
            // A quit never ends the editor by itself: the macros decide, nothing unsaved is
            // lost to it.
            if (QueryEndSession(in) == 0) RequestProgramExit(0);
            continue;
        }
        winsys::DispatchMsg(m);
        PlayRecordedKeys();
        if (lexer_errors) lexer_errors->Run();
        // What the start found is told once the start's own messages are done and a window
        // has the focus, so that its boxes come up in front of the main window and take the
        // keys.
        if (start_host != nullptr && start_host->HasStartNotices() &&
            winsys::QueuedMessageCount() == 0 && winsys::QueryFocus() != 0) {
            start_host->RunStartNotices();
        }
    }
    return code;
}

}  // namespace desktop
