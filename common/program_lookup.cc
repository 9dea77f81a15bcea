/*
 * Turns a command name into something that can be started: text for the shell, a macro file or an
 * executable. ResolveProgram picks the route: a shell command is handed back unchanged, a name
 * with a slash is tried where it points, and other names are tried in each directory of a
 * colon-separated list until one fits.
 */
#include "common/program_lookup.h"

#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "common/file_names.h"
#include "platform/os/os_path.h"
#include "platform/os/os_process.h"

namespace common {

namespace {

constexpr std::string_view kDefaultShell = "/bin/sh";
constexpr std::string_view kMacroSource = ".e";
constexpr std::string_view kMacroCompiled = ".ex";

// Built-ins that exist only inside the shell (no program of that name would do the same).
constexpr std::string_view kShellBuiltins[] = {
    ".",      ":",      "alias", "bg",   "break",  "cd",    "command",  "continue", "eval", "exec",
    "exit",   "export", "fg",    "hash", "jobs",   "read",  "readonly", "return",   "set",  "shift",
    "source", "times",  "trap",  "type", "ulimit", "umask", "unalias",  "unset",    "wait",
};

// The terminator needs a byte too, so a 10-byte text takes a size of 11. A text that does not fit
// leaves an empty string, because a shortened path could name a different file.
int CopyOut(char* out, int size, std::string_view text) {
    if (size <= 0 || text.size() >= size_t(size)) {
        if (size > 0) out[0] = '\0';
        return kErrInvalidArgumentValue;
    }
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return 0;
}

bool IsFile(const std::string& path) {
    OsFileStatus status;
    return OsStatPath(path.c_str(), &status) == 0 && !status.is_directory;
}

bool IsExecutable(const std::string& path) {
    OsFileStatus status;
    return OsStatPath(path.c_str(), &status) == 0 && status.executable;
}

// Tries one candidate path. 0 with the chosen file in `out`, -18 when nothing fits, -52 when
// the chosen name does not fit `out`.
int FindCandidate(char* out, int size, const std::string& path, int32_t search, bool macros,
                  int* macro_out) {
    if (search == kLookupExisting) {
        return IsFile(path) ? CopyOut(out, size, path) : kErrNoMoreFiles;
    }
    if (macros) {
        std::string_view ext = GetExtension(path);
        if ((ext == kMacroSource || ext == kMacroCompiled) && IsFile(path)) {
            *macro_out = 1;
            return CopyOut(out, size, path);
        }
        // An executable without extension wins over a macro of the same name. Without one, "build"
        // is tried as "build.e" and then as "build.ex".
        if (ext.empty() && !IsExecutable(path)) {
            for (std::string_view macro_ext : {kMacroSource, kMacroCompiled}) {
                std::string macro = path + std::string(macro_ext);
                if (IsFile(macro)) {
                    *macro_out = 1;
                    return CopyOut(out, size, macro);
                }
            }
        }
    }
    return IsExecutable(path) ? CopyOut(out, size, path) : kErrNoMoreFiles;
}

}  // namespace

int GetShellName(char* out, int size) {
    const char* shell = OsGetEnv("SHELL");
    return CopyOut(out, size, shell != nullptr && *shell != '\0' ? shell : kDefaultShell);
}

int IsShellCommand(std::string_view name) {
    // Looks at the whole line, before the slash test: "/bin/ls | more" needs the shell, "/bin/ls"
    // does not.
    if (name.find_first_of("<>|") != std::string_view::npos) return 1;
    std::string_view word = name.substr(0, name.find(' '));
    if (word.find('/') != std::string_view::npos) return 0;
    if (word.find('=') != std::string_view::npos) return 1;
    for (std::string_view builtin : kShellBuiltins) {
        if (word == builtin) return 1;
    }
    return 0;
}

int ResolveProgram(char* out, std::string_view name, const char* list, int32_t mode, int size,
                   int* macro_flag, int* shell_flag) {
    // The macro flag is input and output: the request must be read here, before the result
    // replaces it at the end.
    const bool macros = macro_flag != nullptr && *macro_flag != 0;
    int macro_out = 0;
    int shell_out = 0;
    const int32_t search = mode & 0x7F;
    int rc;
    // Runs before the name and list are read, so neither may lie in the output buffer.
    if (size > 0) out[0] = '\0';

    if (name.empty()) {
        rc = kErrFileNotFound;
    } else if (search == kLookupProgram && IsShellCommand(name)) {
        rc = CopyOut(out, size, name);
        shell_out = rc == 0 ? 1 : 0;
    } else if (name.find('/') != std::string_view::npos) {
        // A path: looked at where it points and nowhere else.
        rc = FindCandidate(out, size, std::string(name), search, macros, &macro_out);
    } else {
        // The list is either the directories themselves or, without the mode bit, the name of the
        // environment variable that holds them; null means PATH.
        const char* dirs = (mode & kLookupListIsDirectories) != 0 && list != nullptr
                               ? list
                               : OsGetEnv(list != nullptr ? list : "PATH");
        rc = kErrFileNotFound;
        std::string_view rest = dirs != nullptr ? dirs : "";
        while (rc == kErrFileNotFound && !rest.empty()) {
            size_t colon = rest.find(':');
            std::string_view dir = rest.substr(0, colon);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            while (dir.starts_with(' ')) dir.remove_prefix(1);
            if (dir.empty()) continue;  // an empty entry would mean the current directory
            std::string path(dir);
            if (!path.ends_with('/')) path += '/';
            path += name;
            int found = FindCandidate(out, size, path, search, macros, &macro_out);
            // A miss keeps the search going. Success ends it, and so does a match too long for the
            // buffer, so a later directory never replaces the first match.
            if (found != kErrNoMoreFiles) rc = found;
        }
    }
    // Failure clears the caller's request as well, so it has to be set again before another
    // lookup.
    if (macro_flag != nullptr) *macro_flag = rc == 0 ? macro_out : 0;
    if (shell_flag != nullptr) *shell_flag = rc == 0 ? shell_out : 0;
    return rc;
}

// Null flags turn macro lookup off, and the caller is not told when the result is shell text.
int FindProgramFile(char* out, int size, std::string_view name, const char* list, int32_t mode) {
    return ResolveProgram(out, name, list, mode, size, nullptr, nullptr);
}

}  // namespace common
