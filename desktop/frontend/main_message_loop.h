// The one message loop of the user-interface thread, and the question it asks the macros
// before a quit ends the editor.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

class DeferredLexerErrors;
class FrontEndStartHost;

// The exit request of a close or a quit: runs "-on-exit" in window 1 and answers the macros'
// return status (rc when it holds a number, else 0). Non-zero keeps the editor running.
int32_t QueryEndSession(Interpreter& in);

// Fetches and dispatches until an exit is requested (program_exit_request.h). The loop survives
// WM_QUIT: a quit (the frame closed, the session ending) becomes an exit request to the macros,
// and the editor leaves only when "-on-exit" agrees. The exit code. After each dispatched
// message the played-back keys run; `lexer_errors` (when given) runs too; `start_host` (when
// given) tells what the start found once the start settled. While no message waits, the
// buffers read the rest of their files ahead.
int32_t RunMainMessageLoop(Interpreter& in, DeferredLexerErrors* lexer_errors = nullptr,
                           FrontEndStartHost* start_host = nullptr);

}  // namespace desktop
