#include "engine/macro/builtins/window_system_services.h"

#include "common/error_codes.h"

namespace {

class NeutralWindowSystem : public WindowSystemServices {};

NeutralWindowSystem& Neutral() {
    static NeutralWindowSystem neutral;
    return neutral;
}

WindowSystemServices*& Installed() {
    static WindowSystemServices* installed = &Neutral();
    return installed;
}

}  // namespace

int32_t WindowSystemServices::ActivateWindowByTitle(std::string_view, std::string_view) {
    return kErrStringNotFound;
}

// Without a viewer the book cannot be shown: the call the viewer would have made fails.
int32_t WindowSystemServices::ShowHelpBook(std::string_view, std::string_view, int32_t) {
    return kErrSystemCallFailed;
}

WindowSystemServices& WindowSystem() {
    return *Installed();
}

WindowSystemServices* InstallWindowSystemServices(WindowSystemServices* services) {
    WindowSystemServices* previous = Installed();
    Installed() = services ? services : &Neutral();
    return previous;
}
