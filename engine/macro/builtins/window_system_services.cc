#include "engine/macro/builtins/window_system_services.h"

#include "engine/macro/builtins/neutral_window_system.h"

namespace engine {

namespace {

// The window system the built-ins reach: the one the front end installed, or the neutral one
// while none is; `services` is never null.
struct InstalledWindowSystem {
    NeutralWindowSystem neutral;
    WindowSystemServices* services = &neutral;
};
InstalledWindowSystem g_window_system;

}  // namespace

WindowSystemServices& WindowSystem() {
    return *g_window_system.services;
}

WindowSystemServices* InstallWindowSystemServices(WindowSystemServices* services) {
    WindowSystemServices* previous = g_window_system.services;
    g_window_system.services = services ? services : &g_window_system.neutral;
    return previous;
}

}  // namespace engine
