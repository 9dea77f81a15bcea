// Functions of the layers above the interpreter that the macros call by prototype from the
// engine's start on (the callback registry's mode-selected notice): the front end installs a
// registrar, which the engine's start runs right after the state file is read, next to its
// own prototypes.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

using HostPrototypeRegistrar = void (*)(Interpreter& in);

// Installs the registrar (null: none); returns the one it replaces.
HostPrototypeRegistrar SetHostPrototypeRegistrar(HostPrototypeRegistrar registrar);
// Runs the installed registrar; nothing without one.
void RegisterHostPrototypes(Interpreter& in);

}  // namespace engine
