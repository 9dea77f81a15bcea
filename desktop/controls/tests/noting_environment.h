// A command environment for control tests that binds no event: it notes every event raised
// (object id, event code), and a test can act the moment one is raised.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/testing/null_command_environment.h"

namespace desktop {

struct NotingEnvironment : NullCommandEnvironment {
    std::vector<std::pair<int32_t, int32_t>> events;
    std::function<void(int32_t window, int32_t code)> on_event;
    int32_t FindEventHandler(int32_t window, int32_t code, int32_t* binding,
                             int32_t* object) override {
        events.emplace_back(window, code);
        if (on_event) on_event(window, code);
        *binding = 0;
        *object = window;
        return 0;
    }
};

}  // namespace desktop
