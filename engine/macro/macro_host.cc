/*
 * Connects macro output to the editor's user interface and runs the nxtw program on a macro source
 * file. The text methods wrap their string view in an LstrWork before passing it on, while the
 * error box forwards only the status.
 */
#include "engine/macro/macro_host.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "common/program_lookup.h"
#include "engine/macro/environment.h"
#include "engine/macro/search_directories.h"
#include "engine/editing/message_line.h"
#include "engine/editing/user_interface.h"

namespace {

void ToLstr(std::string_view text, LstrWork* out) {
    out->assign(text);
}

}  // namespace

void EditingMacroHost::ShowErrorBox(std::string_view, std::string_view, int32_t status) {
    Ui().ShowErrorMessage(status);
}

void EditingMacroHost::SetMessageLine(std::string_view text) {
    LstrWork line;
    ToLstr(text, &line);
    ::SetMessageLine(line.get());
}

void EditingMacroHost::DebugWindowPrint(std::string_view text) {
    LstrWork line;
    ToLstr(text, &line);
    Ui().DebugWindowPrint(line.get());
}

extern char** environ;

// Blocks until nxtw ends. A missing or unstartable program gives kErrFileNotFound; a non-zero
// exit, death by signal or failed wait gives kErrIncorrectVersion.
int32_t MacroHost::RunCompiler(std::string_view source) {
    std::string path(source);
    char program[4096];
    // nxtw is found where the editor's other programs are, never in the current directory.
    const std::string dirs = EditorProgramDirectories(EngineEnvironment());
    if (FindProgramFile(program, sizeof program, "nxtw", dirs.c_str(),
                        kLookupExecutable | kLookupListIsDirectories) != 0) {
        return kErrFileNotFound;
    }
    // posix_spawn takes an array of char*, so the arguments need writable storage, which must last
    // until the call returns.
    char quiet[] = "-q";
    char write[] = "-w";
    char* argv[] = {program, quiet, write, path.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return kErrFileNotFound;
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR retries.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return kErrIncorrectVersion;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : kErrIncorrectVersion;
}

std::string MacroHost::EventName(int32_t code, char) {
    return std::to_string(code);
}
