// NullCommandEnvironment: a CommandEnvironment that does nothing, as if no window were current and
// no program could start. Tests and scripted stand-ins derive from it and override what they
// script; the production host derives from CommandEnvironment itself, so the compiler holds it to
// every method.
#pragma once

#include "engine/macro/commands/neutral_environment.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The program's own neutral host does nothing already.
using NullCommandEnvironment = NeutralEnvironment;

}  // namespace engine
