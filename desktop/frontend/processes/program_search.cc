/*
 * Decides whether a command belongs to the shell and otherwise finds the executable it names.
 * SearchProgramEnvPath and SearchProgramPath choose which places to search and in what order, and
 * both rely on SearchProgramInDirs for one directory list. Variables are read through
 * EngineEnvValue, so one environment governs the whole search. The macro flag is both input and
 * output: a failed search clears it, so it is restored before the next place is tried.
 */
#include "desktop/frontend/processes/program_search.h"

#include <cstring>
#include <string>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/file_names.h"
#include "common/program_lookup.h"
#include "desktop/frontend/files/path_pieces.h"
#include "engine/macro/core/environment.h"
#include "platform/os/os_process.h"

namespace desktop {

namespace {

// Entries must be upper case, because they are compared whole with the upper-cased result of
// CommandWord.
constexpr const char* kInternalCommands[] = {
    "BREAK", "CD",    "CHDIR", "CLS",  "COPY", "CTTY", "DATE",   "DEL",  "DIR",
    "ECHO",  "ERASE", "MD",    "MKDIR", "PATH", "PAUSE", "REN",  "RENAME", "RD",
    "RMDIR", "SET",   "TIME",  "TYPE", "VER",  "VERIFY", "VOL",  "START", "DETACH"};
static_assert(std::size(kInternalCommands) == 27);

constexpr int32_t kComspecCapacity = 256;
constexpr const char* kDefaultShell = "/bin/sh";

// The name cut before the first "/", "=" or "\" after its first character, upper-cased.
std::string CommandWord(std::string_view name) {
    std::string word;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i > 0 && (c == '/' || c == '=' || c == '\\')) break;
        word += char(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    // The loop lets a separator through as first character, so it is dropped here: "dir/w" gives
    // "DIR", while "/bin/ls" gives "/BIN" and then an empty word that matches no entry.
    if (!word.empty() && (word[0] == '/' || word[0] == '=' || word[0] == '\\')) word.clear();
    return word;
}

int CopyResult(lstr* out, const char* text, int32_t capacity) {
    // A path that does not fit is reported as not found rather than cut, since a cut path would
    // name something else.
    if (int32_t(std::strlen(text)) > capacity) return kErrFileNotFound;
    CopyZToLstr(out, text, capacity);
    return 0;
}

}  // namespace

const char* EngineEnvValue(std::string_view name) {
    EnvTable* env = EngineEnvironment();
    // Once the engine has its own block, that block alone answers; a name missing there is not
    // looked up in the system environment.
    if (env->block != nullptr) return GetEnvValue(env, name);
    return OsGetEnv(std::string(name).c_str());
}

void GetComspec(lstr* out) {
    const char* shell = EngineEnvValue("SHELL");
    if (shell == nullptr || *shell == '\0' || std::strlen(shell) > size_t(kComspecCapacity)) {
        shell = kDefaultShell;
    }
    CopyZToLstr(out, shell, kComspecCapacity);
}

bool IsShellMetaChar(char c) {
    // strchr also finds the terminating NUL, so '\0' has to be excluded separately.
    return std::strchr(";&|<>$`()*?[]~\n", c) != nullptr && c != '\0';
}

// Only double quotes hide metacharacters: a "b|c" needs no shell, a | b does. An unclosed quote
// hides everything after it.
bool NeedsShell(std::string_view command) {
    bool quoted = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && IsShellMetaChar(c)) {
            return true;
        }
    }
    return false;
}

// Returns 1 for a drive such as "C:" or a command word, 2 when unquoted metacharacters call for
// the shell, and 0 for a name to be searched as a program.
int IsShellCommand(const lstr* name) {
    const std::string_view text = name->view();
    if (text.size() == 2 && text[1] == ':') return 1;
    const std::string word = CommandWord(text);
    for (const char* command : kInternalCommands) {
        if (word == command) return 1;
    }
    if (NeedsShell(text)) return 2;
    const std::string_view first = text.substr(0, text.find_first_of(" \t"));
    return common::IsShellCommand(first) != 0 ? 1 : 0;
}

int SearchProgramInDirs(lstr* out, const lstr* name, const char* variable, bool check_shell,
                        int32_t capacity, int* macro_flag, int* shell_flag,
                        bool /*search_current_first*/) {
    // The name is copied first, so a shell command is returned just as it was given, and a failed
    // search also leaves the name in out.
    CopyLstr(out, name, capacity);
    if (shell_flag) *shell_flag = 0;
    if (check_shell) {
        LstrWork bare;
        CopyLstr(bare.get(), name, bare.capacity());
        StripPathParts(bare.get(), 'E');
        if (IsShellCommand(bare.get()) != 0 || IsShellCommand(name) != 0) {
            if (macro_flag) *macro_flag = 0;
            if (shell_flag) *shell_flag = 1;
            return 0;
        }
    }
    const std::string wanted(name->view());
    std::string found(size_t(capacity) + 1, '\0');
    int rc;
    // A name containing a slash is resolved as it stands, and the directory variable is not
    // consulted.
    if (wanted.find('/') != std::string::npos) {
        rc = ResolveProgram(found.data(), wanted, nullptr, kLookupExecutable, capacity + 1,
                            macro_flag, nullptr);
        if (rc == kErrNoMoreFiles) rc = kErrFileNotFound;
    } else {
        const char* dirs = variable ? EngineEnvValue(variable) : nullptr;
        rc = dirs == nullptr ? kErrFileNotFound
                             : ResolveProgram(found.data(), wanted, dirs,
                                              kLookupExecutable | kLookupListIsDirectories,
                                              capacity + 1, macro_flag, nullptr);
    }
    if (rc != 0) {
        if (macro_flag) *macro_flag = 0;
        // Only an invalid argument keeps its own code; other failures are reported as not found.
        return rc == kErrInvalidArgumentValue ? rc : kErrFileNotFound;
    }
    return CopyResult(out, found.c_str(), capacity);
}

int SearchProgramPath(lstr* out, const lstr* name, bool check_shell, int32_t capacity,
                      int* macro_flag, int* shell_flag, bool search_current_first) {
    const int macros_on_entry = macro_flag ? *macro_flag : 0;
    if (EngineEnvValue("VURIZORAVA") != nullptr) {
        const int rc = SearchProgramInDirs(out, name, "VURIZORAVA", check_shell, capacity,
                                           macro_flag, shell_flag, search_current_first);
        if (rc == 0) return 0;
        // The failed search set the flag to 0; without this the PATH search would start with a
        // different input than the first one.
        if (macro_flag) *macro_flag = macros_on_entry;
    }
    return SearchProgramInDirs(out, name, "PATH", check_shell, capacity, macro_flag, shell_flag,
                               search_current_first);
}

int SearchProgramEnvPath(const char* variable, lstr* out, const lstr* name, bool check_shell,
                         int32_t capacity, int* macro_flag, int* shell_flag,
                         bool search_current_first) {
    // A variable that is set, even to an empty value, is the only list searched; there is no fall
    // back to PATH.
    if (EngineEnvValue(variable) != nullptr) {
        return SearchProgramInDirs(out, name, variable, check_shell, capacity, macro_flag,
                                   shell_flag, search_current_first);
    }
    char here[4096];
    // Without the variable, the directory of the running executable comes first, ahead even of the
    // shell command check, so a program there wins over a shell command of the same name.
    if (OsExecutableDirectory(here, sizeof here) == 0 && name->view().find('/') == std::string_view::npos) {
        const int macros_on_entry = macro_flag ? *macro_flag : 0;
        std::string found(size_t(capacity) + 1, '\0');
        const int rc = ResolveProgram(found.data(), std::string(name->view()), here,
                                      kLookupExecutable | kLookupListIsDirectories, capacity + 1,
                                      macro_flag, nullptr);
        if (rc == 0 && CopyResult(out, found.c_str(), capacity) == 0) {
            if (shell_flag) *shell_flag = 0;
            return 0;
        }
        if (macro_flag) *macro_flag = macros_on_entry;
    }
    return SearchProgramPath(out, name, check_shell, capacity, macro_flag, shell_flag,
                             search_current_first);
}

// Turns double quotes into single ones, inside which the shell expands nothing, in keeping with
// NeedsShell. An inner single quote closes the string, adds an escaped quote and reopens it: say
// "it's" becomes say 'it'\''s'.
std::string QuoteForShell(std::string_view command) {
    std::string text;
    bool quoted = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            text += '\'';
        } else if (quoted && c == '\'') {
            text += "'\\''";
        } else {
            text += c;
        }
    }
    // An unclosed quote is closed at the end, so the shell does not wait for the rest of the
    // string.
    if (quoted) text += '\'';
    return text;
}

}  // namespace desktop
