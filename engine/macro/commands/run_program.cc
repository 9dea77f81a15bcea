// Running a program or a compiled macro file by name (the half of the command-line interpreter
// that leaves the names table).
//
// Names without '/' are searched only along absolute directories: "nxtw" and "nrvwait" along
// NORVEXBIN, beside the editor and then PATH, anything else along VURIZORAVA and then PATH.
// Relative entries are left out, so a file planted in the current directory is never run in
// place of the configured one.
// Programs are started with an argument vector; a text of arguments is split by the session,
// never re-read by a shell unless the search chose the shell itself.
#include <string>

#include "common/error_codes.h"
#include "common/program_lookup.h"
#include "engine/editing/messages/message_line.h"
#include "engine/macro/commands/command_line.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/module_loader.h"
#include "engine/macro/modules/search_directories.h"
#include "engine/macro/modules/startup_entries.h"
#include "engine/macro/modules/state_or_pcode_file.h"

namespace engine {

namespace {

constexpr int kPathCapacity = 1024;

// The text quoted when it holds a blank.
std::string QuotedIfBlank(std::string_view text) {
    if (text.find(' ') == std::string_view::npos) return std::string(text);
    return "\"" + std::string(text) + "\"";
}

// The extension of a path's file name (with its dot, at most 10 characters), "" when none.
std::string ExtensionOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return "";
    }
    return std::string(path.substr(dot, 10));
}

int32_t RcNumber(Interpreter& in) {
    int32_t value = 0;
    return ValueToIntNumber(in.vm, kRcCell, &value) == 0 ? value : 0;
}

// Loads the macro file, runs its entries and answers its rc; compiles a stale or outdated
// module from its source first.
int32_t RunMacroFile(Interpreter& in, const std::string& path, std::string_view arguments,
                     bool report) {
    std::string source_extension = ExtensionOf(path);
    bool force = false;
    for (;;) {
        const int32_t compiled = CompileIfStale(in, path, force, source_extension.c_str());
        if (compiled != 0) return force ? kErrIncorrectVersion : compiled;
        LastIndexRegisters& live = in.last_index->live;
        live.w = report ? 4 : 0;
        live.pending_w = 0;
        // A source found by its name runs as its compiled module, made just now when stale.
        const std::string module = CompiledModulePathOf(path);
        LoadedStartFile loaded;
        const int32_t status = LoadStateOrPcodeFile(in, module.c_str(), false, true, &loaded);
        if (status == 0) {
            const int32_t started = RunStartupEntries(in, arguments, true, loaded.module, false);
            if (started != 0) {
                UnloadOrQueueModule(in, loaded.module, false, "");
                return started;
            }
            CommandEnvironment* env = in.commands;
            const bool on_command_line = env->CurrentIsCommandLine();
            int32_t previous = 0;
            if (on_command_line) previous = env->SelectWindow(kFirstEditWindowId);
            in.RunMacroLoop(true);
            if (on_command_line) env->RestoreWindow(previous);
            return RcNumber(in);
        }
        if (status != kErrIncorrectVersion || force) return status;
        force = true;
        if (source_extension.ends_with('x') || source_extension.ends_with('X')) {
            source_extension = kSourceExtension;
        }
    }
}

// Starts the found program, through "nrvwait" when the caller waits for it.
int32_t RunFoundProgram(Interpreter& in, const std::string& found, bool shell_command,
                        std::string_view arguments, int32_t flags) {
    ProgramStart start;
    if (shell_command) {
        // A command only the shell can run: the shell gets it as one argument.
        start.program = in.commands->CommandProcessor();
        start.arguments = "-c " + QuotedIfBlank(found + (arguments.empty() ? "" : " ") +
                                                 std::string(arguments));
        start.split = true;
    } else {
        start.program = found;
        start.arguments = std::string(arguments);
    }
    const std::string extension = ExtensionOf(found);
    const bool pif = extension.size() == 4 && (extension[1] | 0x20) == 'p' &&
                     (extension[2] | 0x20) == 'i' && (extension[3] | 0x20) == 'f';
    if ((flags & kExecWait) && !pif) {
        char waiter[kPathCapacity];
        const std::string dirs = AbsoluteSearchDirectories(in.env, {"NORVEXBIN"});
        if (FindProgramFile(waiter, kPathCapacity, "nrvwait", dirs.c_str(),
                            kLookupExecutable | kLookupListIsDirectories) != 0) {
            in.ReportMacroError(kErrWaitProgramNotFound);
            return kErrWaitProgramNotFound;
        }
        std::string handed = QuotedIfBlank(start.program);
        if (!start.arguments.empty()) handed += " " + start.arguments;
        start.program = waiter;
        start.arguments = std::move(handed);
        start.split = true;
    }
    start.invisible = flags & kExecInvisible;
    start.asynchronous = flags & kExecAsynchronous;
    start.keep_redirection = flags & kExecKeepRedirection;
    return in.commands->RunCommandInSession(start);
}

void ShowOnMessageLine(int32_t status) {
    LstrWork text;
    GetMessageText(status, &text);
    SetMessageLine(text.get());
}

}  // namespace

int32_t RunProgramOrMacroFile(Interpreter& in, std::string_view name, std::string_view arguments,
                              int32_t flags) {
    const bool report = flags & kExecReport;
    const std::string program = [&] {
        std::string_view n = name;
        while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
        while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
        return std::string(n);
    }();
    int32_t status = 0;
    bool macro_file = false;
    if (program.empty()) {
        ProgramStart start;
        start.program = in.commands->CommandProcessor();
        start.split = true;
        start.asynchronous = flags & kExecAsynchronous;
        status = in.commands->RunCommandInSession(start);
    } else {
        if (program.find_first_of("*?") != std::string::npos) {
            if (report) in.ReportMacroError(kErrUnknownCommand);
            return kErrUnknownCommand;
        }
        const std::string dirs = program == "nxtw"
                                     ? EditorProgramDirectories(in.env)
                                     : AbsoluteSearchDirectories(in.env, {"VURIZORAVA", "PATH"});
        char found[kPathCapacity];
        int macro = (flags & kExecProgramsOnly) ? 0 : 1;
        int shell = 0;
        if (ResolveProgram(found, program, dirs.c_str(),
                           kLookupProgram | kLookupListIsDirectories, kPathCapacity, &macro,
                           &shell) != 0) {
            if (report) in.ReportMacroError(kErrUnknownCommand);
            return kErrUnknownCommand;
        }
        macro_file = macro != 0;
        status = macro_file ? RunMacroFile(in, found, arguments, report)
                            : RunFoundProgram(in, found, shell != 0, arguments, flags);
        if (status == kErrWaitProgramNotFound) return status;
    }
    // A program's own exit code is its answer, never an error to show: only a start that
    // failed (a negative status) is.
    const bool failed = macro_file ? status != 0 && status != 1 : status < 0;
    if (failed) {
        if (report) {
            ShowOnMessageLine(status);
        } else if (macro_file) {
            in.ReportMacroError(status);
        }
    }
    return status;
}

}  // namespace engine
