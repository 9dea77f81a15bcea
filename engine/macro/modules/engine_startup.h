// Starting the engine: after ParseCommandLine (startup_options.h), RestoreScreenState reads the
// saved geometry and StartEditorEngine chooses and reads the state file, starts the interpreter
// and the default options (the product title names the application), sets the macro variables
// of the ini file and the spell checker's default file names, lets the display scroll windows
// (unless "s2"), sets the lexer color maps, registers the engine functions (engine_functions.h),
// calls "_firstinit" and runs the first macros.
//
// Order of the first macros: "_firstinit" runs at once, in a nested run; then the frames that
// the start pushed run, last pushed first: every module's definit, then the defmain of the first
// module that has one, with the file arguments (" file.c") as its argument.
//
// Headless here: windows, colors, text storage and fonts are the front end's and the editing
// engine's; what the start needs of the front end goes through EngineStartHost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/macro/modules/engine_start_host.h"
#include "engine/macro/modules/startup_options.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

inline constexpr uint16_t kStateFileVersion = 40002;
inline constexpr uint8_t kStateFileFormat = 1;

// Reads "SCREEN: sw sh x y w h ix iy S"; nothing changes unless the first word is "SCREEN:". The
// state letter is 0 when the saved screen size differs from the current one.
void ParseScreenLine(std::string_view line, ScreenGeometry* geometry, int32_t screen_width,
                     int32_t screen_height);
// The second start call: the restore file (or the project file's section "state"); the caller
// presets the geometry.
void RestoreScreenState(StartupState* state, EnvTable* env, EngineStartHost* host,
                        ScreenGeometry* geometry);

// The state file to read: the "x" option's, else the configuration directory's copy when it is
// current (not older than the copy along NORVEXMISC, version 40002 format 1; otherwise the
// outdated flag is set), else the first along NORVEXMISC, else the one beside the program, else
// the bare name.
std::string ChooseStateFile(StartupState* state, EnvTable* env);

// Starts the interpreter over the state file (or compiled module) at `path`: reads it, pushes
// the start-up frames and makes "key-not-defined" and "default-keys" when missing. 0, -3002, or
// the error of reading the file or pushing the frames.
int32_t InitInterpreter(Interpreter& in, std::string_view arguments, const char* path,
                        int64_t cache_limit);

// The third start call: 0, or the error that stopped the start (already shown): -2020 "Macro
// file %s1 not found" when the state file is missing.
int32_t StartEditorEngine(Interpreter& in, StartupState* state, EngineStartHost* host);

// The three calls in order; the program's exit code (0 when the engine started, else 1; also 0
// when a running instance took the command line).
int32_t StartEngine(Interpreter& in, StartupState* state, EngineStartHost* host,
                    std::string_view program_path, int argc, const char* const* argv,
                    bool* started);

}  // namespace engine
