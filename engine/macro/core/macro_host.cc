#include "engine/macro/core/macro_host.h"

#include <string>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "common/program_lookup.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/user_interface.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/modules/search_directories.h"
#include "platform/os/os_child.h"
#include "platform/os/os_file.h"

namespace engine {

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
    engine::SetMessageLine(line.get());
}

void EditingMacroHost::DebugWindowPrint(std::string_view text) {
    LstrWork line;
    ToLstr(text, &line);
    Ui().DebugWindowPrint(line.get());
}

namespace {

// What of the compiler's output reaches the warning box: its first lines, enough to name the
// file, line and fault of the first errors.
constexpr size_t kCompilerReportLines = 8;
constexpr size_t kCompilerReportBytes = 1000;

// Reads the child's output to its end (so the compiler never blocks on a full pipe) and keeps
// its first lines; every byte is also copied to the editor's own stderr, as before.
std::string ReadCompilerOutput(int fd) {
    std::string kept;
    size_t lines = 0;
    char block[4096];
    for (;;) {
        const int64_t got = OsRead(fd, block, sizeof block);
        if (got <= 0) break;
        OsWriteNoSigPipe(2, block, got);
        for (int64_t i = 0; i < got && lines < kCompilerReportLines; ++i) {
            if (kept.size() >= kCompilerReportBytes) break;
            kept += block[i];
            if (block[i] == '\n') ++lines;
        }
    }
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.pop_back();
    return kept;
}

}  // namespace

int32_t EditingMacroHost::RunCompiler(std::string_view source) {
    std::string path(source);
    char program[4096];
    // nxtw is found where the editor's other programs are, never in the current directory.
    const std::string dirs = EditorProgramDirectories(EngineEnvironment());
    if (FindProgramFile(program, sizeof program, "nxtw", dirs.c_str(),
                        kLookupExecutable | kLookupListIsDirectories) != 0) {
        return kErrFileNotFound;
    }
    char quiet[] = "-q";
    char write[] = "-w";
    char* argv[] = {program, quiet, write, path.data(), nullptr};
    int output[2];
    if (OsCreatePipe(output) != 0) return kErrFileNotFound;
    OsChildStart start;
    start.program = program;
    start.argv = argv;
    start.fds[1] = output[1];
    start.fds[2] = output[1];
    const pid_t pid = OsStartChild(start);
    OsCloseFd(output[1]);
    if (pid < 0) {
        OsCloseFd(output[0]);
        return kErrFileNotFound;
    }
    const std::string said = ReadCompilerOutput(output[0]);
    OsCloseFd(output[0]);
    int exit_code = 0;
    if (OsWaitChild(pid, -1, &exit_code) != 1 || exit_code != 0) {
        // The compiler's own words say why the module was not made; the status alone only
        // says that it was not.
        if (!said.empty()) PostWarning(said);
        return kErrIncorrectVersion;
    }
    return 0;
}

}  // namespace engine
