/*
 * Runs the command line of a help request: its first word is looked up as a program or macro file,
 * which is then started. Requests for books and library panels are answered with an error or
 * false. InstallProgramHelpServices owns the one installed object and ties it to an interpreter.
 * Its callbacks keep that interpreter's bare pointer, so the services must be removed with a null
 * argument, or replaced, before the interpreter is destroyed.
 */
#include "pm/frontend/help_program_services.h"

#include <vector>

#include "common/command_words.h"
#include "common/error_codes.h"
#include "common/file_errors.h"
#include "common/program_lookup.h"
#include "engine/macro/command_line.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/search_directories.h"
#include "platform/os/os_child.h"
#include "pm/frontend/command_run.h"

namespace {

constexpr int kPathCapacity = 4096;

class ProgramHelpServices final : public HelpServices {
  public:
    explicit ProgramHelpServices(HelpCommandRunner runner) : runner_(std::move(runner)) {}

    int32_t RunHelpCommand(std::string_view line) override {
        std::string_view rest = line;
        std::string name;
        if (!TakeCommandWord(&rest, &name)) return kErrUnknownCommand;
        // Without a directories callback the lookup gets an empty list.
        const std::string directories = runner_.directories ? runner_.directories() : "";
        char found[kPathCapacity];
        // Goes into the lookup as 1 only when a macro runner is set, and is read again afterwards
        // to choose between macro and program.
        int macro = runner_.run_macro_file ? 1 : 0;
        int shell = 0;
        if (ResolveProgram(found, name, directories.c_str(),
                           kLookupExecutable | kLookupListIsDirectories, kPathCapacity, &macro,
                           &shell) != 0)
            return kErrUnknownCommand;
        if (macro) {
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            // A macro file receives the rest of the line as one string, a program receives it word
            // by word. For "show a b" the macro gets "a b", while the program gets its found path,
            // "a" and "b".
            return runner_.run_macro_file(found, rest);
        }
        std::vector<std::string> words{found};
        std::string word;
        while (TakeCommandWord(&rest, &word)) words.push_back(word);
        return StartProgram(words);
    }
    int32_t OpenHelpBook(std::string_view, std::string_view) override {
        return kErrSystemCallFailed;
    }
    bool OpenHelpLibrary(std::string_view, std::string_view) override { return false; }
    bool ShowLibraryContents() override { return false; }
    bool ShowHelpForHelp() override { return false; }
    bool ShowLibraryIndex() override { return false; }
    bool ShowLibraryPanel(int32_t) override { return false; }
    bool ShowLibraryPanelNamed(std::string_view) override { return false; }

  private:
    // Starts the program with the words as its arguments and does not wait for it.
    static int32_t StartProgram(const std::vector<std::string>& words) {
        const pid_t pid = StartProgramChild(words, -1);
        // A failed start comes back as a negated errno, so -2 is mapped as errno 2.
        if (pid < 0) return MapErrno(-pid, kErrFileNotFound);
        // Nothing here waits for the child, so it is given up explicitly once started.
        OsAbandonChild(pid);
        return 0;
    }

    HelpCommandRunner runner_;
};

std::unique_ptr<HelpServices>& Installed() {
    // Created on first use, so it does not depend on the order in which static objects are set up.
    static std::unique_ptr<HelpServices> services;
    return services;
}

}  // namespace

std::unique_ptr<HelpServices> MakeProgramHelpServices(HelpCommandRunner runner) {
    return std::make_unique<ProgramHelpServices>(std::move(runner));
}

void InstallProgramHelpServices(Interpreter* in) {
    std::unique_ptr<HelpServices>& installed = Installed();
    // Withdrawn before it is destroyed, so the current-services pointer does not dangle. Services
    // set by someone else are left in place here.
    if (CurrentHelpServices() == installed.get()) SetHelpServices(nullptr);
    installed.reset();
    if (!in) return;
    HelpCommandRunner runner;
    // Evaluated for each command, so a changed search path in the interpreter's environment takes
    // effect without a new installation.
    runner.directories = [in] { return AbsoluteSearchDirectories(in->env, {"VURIZORAVA", "PATH"}); };
    runner.run_macro_file = [in](const std::string& file, std::string_view arguments) {
        return RunProgramOrMacroFile(*in, file, arguments, kExecAsynchronous);
    };
    installed = MakeProgramHelpServices(std::move(runner));
    SetHelpServices(installed.get());
}
