/*
 * Creates a session with default members and takes its front-end hooks out when it ends.
 */
#include "pm/frontend/program_session.h"

#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/screen/screen_host.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/interpreter_services.h"
#include "pm/frontend/deferred_lexer_errors.h"
#include "pm/frontend/engine_installation.h"
#include "pm/frontend/frontend_refresh_host.h"
#include "pm/frontend/frontend_user_interface.h"
#include "pm/frontend/windows/frame_hosts.h"

ProgramSession::ProgramSession() = default;

ProgramSession::~ProgramSession() {
    // Runs before the members are destroyed, so they still exist while the hooks are removed.
    RemoveFrontEndHooks(*this);
}
