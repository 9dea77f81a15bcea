/*
 * Carries out help requests for the running program: index commands become child processes or
 * macro runs, and books and libraries go to the installed help viewer. RunHelpCommand splits the
 * line into words, resolves the first one and branches on whether it is a macro file. The viewer
 * is fetched anew for each request, so it may be installed after these services.
 * InstallProgramHelpServices ties an instance to an interpreter and registers it with the help
 * dispatcher.
 */
#include "desktop/frontend/help/help_program_services.h"

#include <vector>

#include "common/command_words.h"
#include "common/dir_search.h"
#include "common/error_codes.h"
#include "common/file_errors.h"
#include "common/program_lookup.h"
#include "desktop/frontend/help/help_viewer_services.h"
#include "desktop/frontend/processes/command_run.h"
#include "engine/macro/commands/command_line.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/search_directories.h"
#include "platform/os/os_child.h"
#include "platform/os/os_process.h"

namespace desktop {

namespace {

constexpr int kPathCapacity = 4096;
// Books are searched along these lists, in this order; "/" is every book of the shelf.
constexpr const char* kBookLists[] = {"BOOKSHELF", "HELP"};
constexpr char kShelf[] = "BOOKSHELF";
constexpr char kBookPattern[] = "*.inf";

// The directories of a ':'-separated list in an environment variable, empty ones left out.
std::vector<std::string> ListDirectories(const char* variable) {
    std::vector<std::string> out;
    const char* value = OsGetEnv(variable);
    std::string_view rest = value != nullptr ? value : "";
    // "/a::/b" gives "/a" and "/b"; the part after the last colon empties the rest, which ends the
    // loop.
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) out.emplace_back(dir);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return out;
}

// Every book of the shelf: the "*.inf" files of its directories, each directory's sorted by
// name.
std::vector<std::string> ShelfBooks() {
    std::vector<std::string> books;
    // Books keep the order of the directories in the list, which matters because the viewer shows
    // the first one that has the topic.
    for (const std::string& dir : ListDirectories(kShelf)) {
        const std::string pattern = dir + "/" + kBookPattern;
        // The open call gets the slot by address and the later calls use what it holds then, so
        // each directory is searched through its own slot and closed before the next.
        int slot = kNewDirSearchSlot;
        FileInfoRecord found{};
        for (int rc = OpenDirSearch(pattern.c_str(), &slot, 0, &found); rc == 0;
             rc = NextDirSearch(slot, &found))
            books.push_back(dir + "/" + found.name);
        CloseDirSearch(slot);
    }
    return books;
}

// A book by name: a name with '/' as it stands, else along the book lists.
bool FindBook(std::string_view name, std::string* path) {
    char found[kPathCapacity];
    // The first list with a hit wins, so a book on the shelf hides one of the same name along
    // HELP.
    for (const char* list : kBookLists) {
        if (FindProgramFile(found, sizeof found, name, list, kLookupExisting) == 0) {
            path->assign(found);
            return true;
        }
    }
    return false;
}

class ProgramHelpServices final : public HelpServices {
  public:
    explicit ProgramHelpServices(HelpCommandRunner runner) : runner_(std::move(runner)) {}

    int32_t RunHelpCommand(std::string_view line) override {
        std::string_view rest = line;
        std::string name;
        // An empty command, as from an index entry "(topic,)", has no first word and ends here.
        if (!TakeCommandWord(&rest, &name)) return kErrUnknownCommand;
        const std::string directories = runner_.directories ? runner_.directories() : "";
        char found[kPathCapacity];
        // Goes in as 1 only when the runner can run macro files, and is read back after the lookup
        // to choose between the macro and the program branch.
        int macro = runner_.run_macro_file ? 1 : 0;
        int shell = 0;
        if (ResolveProgram(found, name, directories.c_str(),
                           kLookupExecutable | kLookupListIsDirectories, kPathCapacity, &macro,
                           &shell) != 0)
            return kErrUnknownCommand;
        if (macro) {
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            // The macro gets the remaining text unsplit, with only leading blanks removed, so a
            // quoted topic arrives with its quotes still on.
            return runner_.run_macro_file(found, rest);
        }
        // The resolved path, not the name as typed, becomes the first word, so what is started is
        // the very file the lookup found. The other words are taken one by one, and a quoted topic
        // with blanks stays a single argument.
        std::vector<std::string> words{found};
        std::string word;
        while (TakeCommandWord(&rest, &word)) words.push_back(word);
        return StartProgram(words);
    }
    int32_t OpenHelpBook(std::string_view book, std::string_view topic) override {
        std::vector<std::string> books;
        // The shelf is listed again for each such request, so books added since the last one are
        // seen.
        if (book == "/") {
            books = ShelfBooks();
        } else {
            std::string path;
            if (!FindBook(book, &path)) return kErrFileNotFound;
            books.push_back(path);
        }
        if (books.empty()) return kErrStringNotFound;  // an empty shelf has no topic
        HelpViewerServices* viewer = CurrentHelpViewerServices();
        return viewer != nullptr ? viewer->ShowBookTopic(books, topic) : kErrSystemCallFailed;
    }
    bool OpenHelpLibrary(std::string_view path, std::string_view title) override {
        HelpViewerServices* viewer = CurrentHelpViewerServices();
        // The null test comes first, so a missing viewer gives false, which the dispatcher reports
        // as a failed system call.
        return viewer != nullptr && viewer->CreateHelpInstance(path, title);
    }
    // The requests come after OpenHelpLibrary succeeded, so the viewer is there.
    bool ShowLibraryContents() override { return CurrentHelpViewerServices()->ShowHelpContents(); }
    bool ShowHelpForHelp() override { return CurrentHelpViewerServices()->ShowHelpForHelp(); }
    bool ShowLibraryIndex() override { return CurrentHelpViewerServices()->ShowHelpIndex(); }
    bool ShowLibraryPanel(int32_t id) override {
        return CurrentHelpViewerServices()->ShowHelpPanel(id);
    }
    bool ShowLibraryPanelNamed(std::string_view name) override {
        return CurrentHelpViewerServices()->ShowHelpPanelNamed(name);
    }

  private:
    // Starts the program with the words as its arguments and does not wait for it.
    static int32_t StartProgram(const std::vector<std::string>& words) {
        const pid_t pid = StartProgramChild(words, -1);
        // A negative result is a negated errno value, turned back to positive here before it is
        // mapped to an error code.
        if (pid < 0) return MapErrno(-pid, kErrFileNotFound);
        // Nobody waits for this child, so it is given up here; a status of 0 means only that it
        // was started, not that it succeeded.
        OsAbandonChild(pid);
        return 0;
    }

    HelpCommandRunner runner_;
};

// Owns the services, while the dispatcher holds only a bare pointer to the same object; the two
// have to be changed together.
std::unique_ptr<HelpServices>& Installed() {
    static std::unique_ptr<HelpServices> services;
    return services;
}

}  // namespace

std::unique_ptr<HelpServices> MakeProgramHelpServices(HelpCommandRunner runner) {
    return std::make_unique<ProgramHelpServices>(std::move(runner));
}

void InstallProgramHelpServices(Interpreter* in) {
    std::unique_ptr<HelpServices>& installed = Installed();
    // The dispatcher's pointer is cleared before the object is destroyed, so it never dangles.
    // Services that someone else installed are left in place here, though installing for an
    // interpreter replaces them below.
    if (CurrentHelpServices() == installed.get()) SetHelpServices(nullptr);
    installed.reset();
    if (!in) return;
    HelpCommandRunner runner;
    // Both functions keep the bare interpreter pointer, so call this with null, or with another
    // interpreter, before that one is destroyed. The directories are worked out at each command,
    // not once at installation.
    runner.directories = [in] { return AbsoluteSearchDirectories(in->env, {"VURIZORAVA", "PATH"}); };
    runner.run_macro_file = [in](const std::string& file, std::string_view arguments) {
        return RunProgramOrMacroFile(*in, file, arguments, kExecAsynchronous);
    };
    installed = MakeProgramHelpServices(std::move(runner));
    SetHelpServices(installed.get());
}

}  // namespace desktop
