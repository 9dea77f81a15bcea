/*
 * Copies the engine's environment block, NUL-ended entries closed by an empty one, into strings
 * and lists their addresses.
 */
#include "desktop/frontend/processes/child_environment.h"

#include <string_view>

#include "engine/macro/core/environment.h"

namespace desktop {

std::vector<char*> ChildEnvironment(std::vector<std::string>* storage) {
    const char* block = GetEnvironmentBlock(EngineEnvironment());
    std::vector<char*> env;
    if (block == nullptr) return env;
    for (const char* e = block; *e != '\0'; e += std::string_view(e).size() + 1) {
        storage->emplace_back(e);
    }
    // Done after the last insertion, because a growing vector moves its strings and would leave
    // earlier pointers dangling.
    for (std::string& s : *storage) env.push_back(s.data());
    env.push_back(nullptr);
    return env;
}

}  // namespace desktop
