// NullWindowSystemServices: a WindowSystemServices that does nothing, as if there were no windows
// to act on. Tests and scripted stand-ins derive from it and override what they script; the
// production host derives from WindowSystemServices itself, so the compiler holds it to every
// method.
#pragma once

#include "engine/macro/builtins/neutral_window_system.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The program's own neutral host does nothing already.
using NullWindowSystemServices = NeutralWindowSystem;

}  // namespace engine
