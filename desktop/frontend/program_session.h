// Everything the running program keeps: the engine's interpreter and session, and the front
// end's implementations of the engine's interfaces, installed for the program's life
// (engine_installation.h). The program starts it (program_start.h), runs the message loop
// (main_message_loop.h) and shuts it down (program_shutdown.h); a session may be started again
// after its shut-down.
#pragma once

#include <memory>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/engine_handover.h"
#include "desktop/frontend/frontend_command_environment.h"
#include "desktop/frontend/frontend_macro_host.h"
#include "desktop/frontend/frontend_screen_host.h"
#include "desktop/frontend/frontend_start_host.h"
#include "desktop/frontend/frontend_window_host.h"
#include "winsys/base/types.h"

namespace engine { class Interpreter; }
namespace engine { class InterpreterServices; }
namespace engine { class ScopedRefreshHost; }
namespace engine { class ScopedScreenHost; }

namespace desktop {

class DeferredLexerErrors;
class FrameHosts;
class FrontEndRefreshHost;
class FrontEndUserInterface;

struct ProgramSession {
    FrontEndMacroHost macro_host;
    FrontEndStartHost start_host;
    std::unique_ptr<Interpreter> in;
    EngineSession engine;
    std::unique_ptr<FrontEndUserInterface> ui;
    std::unique_ptr<InterpreterServices> services;
    FrontEndCommandEnvironment commands;
    FrontEndWindowHost window_host;
    // The display's hosts: measuring and the cursor, and painting editor windows.
    FrontEndScreenHost screen_host;
    std::unique_ptr<ScopedScreenHost> screen_scope;
    std::unique_ptr<FrontEndRefreshHost> refresh_host;
    std::unique_ptr<ScopedRefreshHost> refresh_scope;
    std::unique_ptr<DeferredLexerErrors> lexer_errors;
    std::unique_ptr<FrameHosts> frames;
    winsys::Hwnd frame = 0;
    bool windowed = false;
    ProgramSession();
    // Takes out whatever hooks into the session are still installed.
    ~ProgramSession();
};

}  // namespace desktop
