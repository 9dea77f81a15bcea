#include "desktop/frontend/engine_handover.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/dir_paths.h"
#include "desktop/frontend/windows/bubble_help.h"
#include "desktop/frontend/windows/debug_window.h"
#include "desktop/frontend/windows/utility_window.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/engine_startup.h"

namespace desktop {

namespace {

inline constexpr int32_t kWrongInitVersion = -3000;

}  // namespace

int32_t NXINIT(EngineSession& session, const EngineInitRecord& record) {
    if (session.initialised) return 1;
    // The version is checked before the session counts as initialised: a refused record must
    // not make the next, correct call answer "already initialised".
    if (record.version != kEngineInitVersion) return kWrongInitVersion;
    session.initialised = true;
    SetDebugClassName("nxapi.dll");
    SetBubbleClassName("nxapiBBWin");
    session.record = record;
    if (record.config_directory != nullptr && *record.config_directory != '\0') {
        std::vector<char> absolute(4096 + std::strlen(record.config_directory));
        if (MakeAbsolutePath(absolute.data(), int(absolute.size()), record.config_directory) == 0)
            SetEnvValue(session.in->env, "NORVEXCONFIG", absolute.data());
    }
    // The program path is kept whole, however long; the engine finds its directory from it.
    const std::string program_path = record.program_path ? record.program_path : "nx";
    std::vector<const char*> argv{program_path.c_str()};
    for (int32_t i = 0; i < record.argument_count; ++i) argv.push_back(record.arguments[i]);
    // The idle time counts from the start, and again from the end of the start macros.
    PostToUtilityWindow(WM_UTIL_RESET_IDLE, 0, 0);
    if (record.product_title != nullptr) session.state.product_title = record.product_title;
    bool started = false;
    const int32_t code = StartEngine(*session.in, &session.state, record.start_host, program_path,
                                     int(argv.size()), argv.data(), &started);
    if (record.startup_message == 0) session.state.quiet = true;
    session.started = started;
    session.start_code = code;
    PostToUtilityWindow(WM_UTIL_RESET_IDLE, 0, 0);
    return started ? 0 : kEngineStartStopped;
}

}  // namespace desktop
