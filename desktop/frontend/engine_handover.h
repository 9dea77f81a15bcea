// How the front end hands itself to the engine: `EngineInitRecord` carries the program's command
// line and the start-up callbacks; `NXINIT` copies the record, starts the engine once per
// session and answers 0.
//
// States of a session: not initialised -> (NXINIT with the right version) initialised -> the
// engine started its macros, or the start stopped (a start error already shown, or the command
// line handed to a running instance) with the program's exit code in `start_code`.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/modules/startup_options.h"

namespace engine { class EngineStartHost; }
namespace engine { class Interpreter; }

namespace desktop {

// The title of the program's message boxes and its first instance.
inline constexpr char kProductTitle[] = "Norvex";

inline constexpr int32_t kEngineInitVersion = 1;
// NXINIT's answer when the start did not go on (a start error already shown, or the command
// line handed to a running instance): EngineSession::start_code holds the program's exit code.
inline constexpr int32_t kEngineStartStopped = -1;

// What the front end hands to the engine; copied whole by NXINIT.
struct EngineInitRecord {
    int32_t version = kEngineInitVersion;
    const char* program_path = nullptr;  // argument 0; finds the program's directory
    int32_t argument_count = 0;          // arguments after the program name
    const char* const* arguments = nullptr;
    const char* product_title = kProductTitle;  // title of message boxes
    const char* config_directory = nullptr;     // when set: NORVEXCONFIG, made absolute
    uint32_t option_word = 0xFFFEFFFF;
    int32_t startup_message = 1;            // 0: quiet start
    EngineStartHost* start_host = nullptr;  // the user-interface callbacks of the start
};

// The engine one process runs: the interpreter, the start-up state and whether NXINIT has
// succeeded (a refused record leaves it uninitialised, so a later correct call still starts).
struct EngineSession {
    Interpreter* in = nullptr;
    StartupState state;
    EngineInitRecord record;
    bool initialised = false;
    bool started = false;    // the engine runs its macros (false also when forwarded)
    int32_t start_code = 0;  // the program's exit code when the engine did not start
};

// 0 when the engine started; 1 when already initialised; -3000 for a wrong version (nothing
// changes); kEngineStartStopped when the start did not go on.
int32_t NXINIT(EngineSession& session, const EngineInitRecord& record);

}  // namespace desktop
