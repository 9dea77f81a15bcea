// The engine's command line: option words, the environment variable NORVEX, the ini file, the
// names of the documents to edit, and handing the command line to an instance that already runs.
//
// Options (after their '-' or '+', any case; an option with an argument takes the next word):
//   x NAME   state file to use          q        quiet start
//   sc DIR   configuration directory    s1 s2 s3 flags for the file system, scrolling, saving
//   sb       save flag ('+' 1, '-' 0)   sm N     text memory in megabytes
//   sr DIR   restore directory          st N     module cache limit in kilobytes
//   new      never hand the command line to a running instance
// "-xNAME" is "-x NAME". The configuration directory is taken before the ini file is read, so
// the ini file is found there; the other options are read after it, so NORVEX (which is put in
// front of the command line) and the ini file's environment can add options. Options may follow
// file names. A word after "--" is a file name whatever it begins with (it reaches the edit
// command quoted). Any other word that begins with '-' or '+' and is neither a start option
// nor an option of the edit command is an unknown option: it is left out and reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/macro/modules/engine_start_host.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct EnvTable;

inline constexpr int32_t kHandOverMax = 1024;
inline constexpr int32_t kDefaultModuleCacheBytes = 204800;

// What the start keeps for later.
struct StartupState {
    std::string product_title;  // the init record's: the application name (option 1002)
    std::string state_file = "norvex.sta";
    bool named_state_file = false;
    bool quiet = false;
    bool file_system_flag = false;  // s1
    bool scroll_flag = false;       // s2
    bool save_flag = false;         // s3
    int32_t save_option = -1;       // sb: 1 or 0, -1 when not given
    int32_t text_memory_mb = 0;     // sm
    int32_t cache_limit_kb = -1;    // st, -1 when not given
    bool new_instance = false;
    std::string source_extension = ".e";
    std::string compiled_extension = ".ex";
    std::string file_arguments;  // the text defmain receives
    std::vector<std::string> unknown_options;  // option words nobody knows, for the report
    std::string project_file;
    std::string restore_file;
    std::string ini_file;
    std::string ini_text;
    std::string program_dir;  // with its trailing '/'
    bool outdated = false;
    std::string hand_over;    // the line handed to a running instance
};

// The first start call. False when a running instance took the command line (the program then
// ends with 0 through the host).
bool ParseCommandLine(StartupState* state, EnvTable* env, EngineStartHost* host,
                      std::string_view program_path, int argc, const char* const* argv);

// The program directory, the NXDRIVE, NXDIR and NXROOT variables, the ini file and its
// "environment" and font-translation sections.
void ReadIniSettings(StartupState* state, EnvTable* env, EngineStartHost* host,
                     std::string_view program_path);

// The text with each %NAME% replaced by the variable's value (nothing when it is unset or the
// name is longer than 1024 characters); "%%" gives "%"; a '%' without a closing one is copied
// with the rest. Cut to `size` bytes.
std::string ExpandEnvReferences(EnvTable* env, std::string_view text, size_t size = 1024);

// The configuration directory with a trailing '/': NORVEXCONFIG made absolute, else
// $XDG_CONFIG_HOME/norvex, else $HOME/.config/norvex; when none of them is set (or the last two
// are not absolute), "" with `null_if_unset`, else the program directory.
std::string GetConfigDir(EnvTable* env, const StartupState& state, bool null_if_unset);
// NORVEXRESTORE, else the configuration directory; with a trailing '/'.
std::string GetRestoreDir(EnvTable* env, const StartupState& state);
// Puts the configuration directory in front of VURIZORAVA (once).
void AddConfigDirToPath(EnvTable* env, const StartupState& state);
// Reads the ini file (the name given, else the first "norvex.ini" of the configuration
// directory, the program directory and PATH); 0 or the file error.
int32_t ReadIniFile(EnvTable* env, StartupState* state, std::string* name, std::string* text);

}  // namespace engine
