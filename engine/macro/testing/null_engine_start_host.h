// NullEngineStartHost: a EngineStartHost that does nothing, as an engine started headless: no
// screen, no box to show, nothing to forward to. Tests and scripted stand-ins derive from it and
// override what they script; the production host derives from EngineStartHost itself, so the
// compiler holds it to every method.
#pragma once

#include "engine/macro/modules/neutral_start_host.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The program's own neutral host does nothing already.
using NullEngineStartHost = NeutralStartHost;

}  // namespace engine
