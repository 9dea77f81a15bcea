/*
 * Keeps one process-wide registrar pointer, null at first; setting swaps it and hands the old one
 * back to the caller.
 */
#include "engine/macro/modules/host_prototypes.h"

#include <utility>

namespace engine {

namespace {

HostPrototypeRegistrar g_registrar = nullptr;

}  // namespace

HostPrototypeRegistrar SetHostPrototypeRegistrar(HostPrototypeRegistrar registrar) {
    return std::exchange(g_registrar, registrar);
}

void RegisterHostPrototypes(Interpreter& in) {
    if (g_registrar) g_registrar(in);
}

}  // namespace engine
