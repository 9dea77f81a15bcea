/*
 * Filters ':'-separated lists from the environment table down to their absolute entries and joins
 * them into one search list. The order of variables and entries is kept, and so are duplicates.
 */
#include "engine/macro/modules/search_directories.h"

#include <string_view>

#include "engine/macro/core/environment.h"
#include "platform/os/os_process.h"

namespace engine {

std::string AbsoluteSearchDirectories(EnvTable* env, std::initializer_list<const char*> variables) {
    std::string out;
    for (const char* variable : variables) {
        const char* value = env ? GetEnvValue(env, variable) : nullptr;
        std::string_view rest = value ? value : "";
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            // "/usr/bin::bin:/opt" becomes "/usr/bin:/opt".
            if (!dir.starts_with('/')) continue;
            if (!out.empty()) out += ':';
            out += dir;
        }
    }
    return out;
}

std::string EditorProgramDirectories(EnvTable* env) {
    std::string out = AbsoluteSearchDirectories(env, {"NORVEXBIN"});
    char here[4096];
    if (OsExecutableDirectory(here, sizeof here) == 0) {
        if (!out.empty()) out += ':';
        out += here;
    }
    const std::string path = AbsoluteSearchDirectories(env, {"PATH"});
    // The colon goes in only between two non-empty parts, because an empty entry in such a list
    // commonly means the current directory.
    if (!out.empty() && !path.empty()) out += ':';
    return out + path;
}

}  // namespace engine
