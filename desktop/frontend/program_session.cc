/*
 * Defines the session's constructor and destructor where the header's forward-declared types are
 * complete, as its unique_ptr members need.
 */
#include "desktop/frontend/program_session.h"

#include "desktop/frontend/deferred_lexer_errors.h"
#include "desktop/frontend/engine_installation.h"
#include "desktop/frontend/frontend_refresh_host.h"
#include "desktop/frontend/frontend_user_interface.h"
#include "desktop/frontend/windows/frame_hosts.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/screen/screen_host.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/interpreter_services.h"

namespace desktop {

ProgramSession::ProgramSession() = default;

ProgramSession::~ProgramSession() {
    // This body runs before any member is destroyed, so the hooks go first.
    RemoveFrontEndHooks(*this);
}

}  // namespace desktop
