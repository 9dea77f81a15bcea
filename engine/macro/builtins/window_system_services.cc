#include "engine/macro/builtins/window_system_services.h"

#include "engine/macro/builtins/neutral_window_system.h"

namespace {

NeutralWindowSystem& Neutral() {
    static NeutralWindowSystem neutral;
    return neutral;
}

WindowSystemServices*& Installed() {
    static WindowSystemServices* installed = &Neutral();
    return installed;
}

}  // namespace

WindowSystemServices& WindowSystem() {
    return *Installed();
}

WindowSystemServices* InstallWindowSystemServices(WindowSystemServices* services) {
    WindowSystemServices* previous = Installed();
    Installed() = services ? services : &Neutral();
    return previous;
}
