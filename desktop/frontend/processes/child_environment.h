// The engine's environment (environment.h) as the array of "name=value" entries a started
// program receives.
#pragma once

#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Null-terminated entry pointers into `storage`; empty when the engine's environment is not
// set up yet (the program then gets this process's environment).
std::vector<char*> ChildEnvironment(std::vector<std::string>* storage);

}  // namespace desktop
