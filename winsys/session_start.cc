/*
 * Brings up the session first, then registers the control classes in it.
 */
#include "winsys/session_start.h"

#include <utility>

#include "winsys/controls/builtin_classes.h"
#include "winsys/core/session.h"

namespace winsys {

bool Initialize(InitOptions options) {
    // A refused start returns here, before any class is registered.
    if (!StartSession(std::move(options))) return false;
    RegisterBuiltinClasses();
    return true;
}

}  // namespace winsys
