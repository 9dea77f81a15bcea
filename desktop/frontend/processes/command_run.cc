/*
 * Turns a program and its arguments into an argument vector, starts it and waits for its end while
 * still handling window messages. RunCommandInSession ties the steps together: BuildCommandVector
 * decides between a direct start and the shell, StartProgramChild starts the child, and
 * RunSessionAndWait alternates between emptying the message queue and a short wait for the child.
 * Errors come back as return values, apart from the program's own exit code.
 */
#include "desktop/frontend/processes/command_run.h"

#include <string_view>

#include "common/error_codes.h"
#include "common/file_errors.h"
#include "desktop/frontend/files/path_pieces.h"
#include "desktop/frontend/processes/child_environment.h"
#include "desktop/frontend/processes/program_search.h"
#include "platform/os/os_child.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"

namespace desktop {

namespace {

constexpr int kWaitStepMs = 50;
constexpr uint32_t kWarningAlarm = 0;

bool IsDown(uint16_t virtual_key) {
    return (winsys::GetKeyState(virtual_key) & winsys::kKeyDown) != 0;
}

bool BreakKeysHeld() {
    return IsDown(winsys::VK_CTRL) && IsDown(winsys::VK_ALT) && IsDown(winsys::VK_SHIFT);
}

// The words of a text, each taken with TakeFirstWord.
void SplitWords(std::string_view text, std::vector<std::string>* out) {
    LstrWork rest;
    LstrWork word;
    // Text beyond the work buffer's capacity is cut off before the split.
    if (text.size() > size_t(rest.capacity())) text = text.substr(0, size_t(rest.capacity()));
    rest.assign(text);
    StripLstr(rest.get(), 'B', ' ', false);
    while (rest.len > 0) {
        // Takes the word off the front of the rest, which is what brings the loop to its end.
        TakeFirstWord(rest.get(), word.get(), word.capacity());
        out->emplace_back(word.view());
    }
}

bool IsPointerMessage(uint32_t msg) {
    return msg >= winsys::WM_MOUSEMOVE && msg <= winsys::WM_BUTTON3DBLCLK;
}

bool IsButtonPress(uint32_t msg) {
    return msg == winsys::WM_BUTTON1DOWN || msg == winsys::WM_BUTTON2DOWN ||
           msg == winsys::WM_BUTTON3DOWN;
}

enum class WaitEnd { kNone, kBrokenOff, kQuit };

// Handles the messages that are waiting; what ended the wait, if anything.
WaitEnd DispatchWaitingMessages() {
    winsys::QueueMessage m;
    while (winsys::PeekMsg(&m, 0, 0, 0, true)) {
        if (m.msg == winsys::WM_QUIT) {
            // Fetching has removed the message from the queue, so it is posted again; otherwise
            // the outer loop would never learn that it should quit.
            winsys::PostMsg(0, winsys::WM_QUIT, m.mp1, m.mp2);
            return WaitEnd::kQuit;
        }
        // Tested before the message is handled, so the one just fetched is dropped when the wait
        // breaks off.
        if (BreakKeysHeld()) return WaitEnd::kBrokenOff;
        if (m.msg == winsys::WM_CHAR) continue;
        if (IsPointerMessage(m.msg)) {
            if (IsButtonPress(m.msg)) winsys::Alarm(kWarningAlarm);
            continue;
        }
        winsys::DispatchMsg(m);
    }
    // The keys are looked at once more here, since they may be held while no message is waiting.
    return BreakKeysHeld() ? WaitEnd::kBrokenOff : WaitEnd::kNone;
}

}  // namespace

int BuildCommandVector(const lstr* program, const lstr* arguments, bool split_first_word,
                       bool keep_redirection, CommandVector* out) {
    out->argv.clear();
    out->through_shell = false;
    std::string name(program->view());
    std::string rest(arguments->view());
    if (split_first_word) {
        // The joined text is split afresh: program "ls -l" with arguments "src" gives the name
        // "ls" and leaves "-l src" as the rest.
        std::string whole = name + " " + rest;
        LstrWork line;
        line.assign(whole);
        LstrWork word;
        TakeFirstWord(line.get(), word.get(), word.capacity());
        name = std::string(word.view());
        rest = std::string(line.view());
    }
    LstrBuf<kLstrWorkSize> name_text;
    name_text.assign(name);
    const std::string command = rest.empty() ? name : name + " " + rest;
    LstrWork found;
    // Starts as not found, so a name with a slash, which is not searched, still gets the shell
    // command test below; "dir/w" depends on that.
    int search_rc = kErrFileNotFound;
    if (name.find('/') == std::string::npos) {
        int macro_flag = 0;
        int shell_flag = 0;
        search_rc = SearchProgramPath(found.get(), name_text.get(), false, found.capacity(),
                                      &macro_flag, &shell_flag, false);
    }
    // A command of the shell's own ("cd", "dir/w", "x:") goes to the shell unless a program
    // of that name exists. Only a bare name is searched: a path names a program.
    const bool shell_only = search_rc != 0 && IsShellCommand(name_text.get()) == 1;
    // Keeping redirection switches off only the test for metacharacters; a command that only the
    // shell knows goes to the shell either way.
    if ((!keep_redirection && NeedsShell(command)) || shell_only) {
        LstrBuf<256> shell;
        GetComspec(shell.get());
        out->argv = {std::string(shell.view()), "-c", QuoteForShell(command)};
        out->through_shell = true;
        return 0;
    }
    if (name.find('/') == std::string::npos) {
        if (search_rc != 0) return search_rc;
        out->argv.emplace_back(found.view());
    } else {
        out->argv.push_back(name);
    }
    SplitWords(rest, &out->argv);
    return 0;
}

int StartProgramChild(const std::vector<std::string>& words, int input_fd) {
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which must stay unchanged until the child has
    // been started.
    for (const std::string& a : words) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env_storage;
    std::vector<char*> env = ChildEnvironment(&env_storage);
    OsChildStart start;
    start.program = argv[0];
    start.argv = argv.data();
    // Null stands for an engine environment that is not set up, as opposed to one with no entries,
    // which still holds the closing null.
    start.envp = env.empty() ? nullptr : env.data();
    start.fds[0] = input_fd;
    start.fds[1] = 1;
    start.fds[2] = 2;
    return OsStartChild(start);
}

int RunSessionAndWait(bool async, const CommandVector& command, int* exit_code) {
    *exit_code = 0;
    if (command.argv.empty()) return kErrFileNotFound;
    const pid_t pid = StartProgramChild(command.argv, 0);
    if (pid < 0) return MapErrno(-pid, kErrFileNotFound);
    if (async) {
        // Nobody will wait for this child, so it is handed over for reaping; the exit code stays
        // 0.
        OsAbandonChild(pid);
        return 0;
    }
    for (;;) {
        const WaitEnd end = DispatchWaitingMessages();
        // Leaving the wait does not stop the program: it runs on and is reaped later.
        if (end != WaitEnd::kNone) {
            *exit_code = end == WaitEnd::kBrokenOff ? kWaitBrokenOff : 0;
            OsAbandonChild(pid);
            return 0;
        }
        // A slice of 50 ms bounds how long waiting messages, such as paints, are held up before
        // the loop returns to them.
        const int ended = OsWaitChild(pid, kWaitStepMs, exit_code);
        if (ended == 1) return 0;
        if (ended < 0) return MapErrno(-ended, kErrFileNotFound);
    }
}

int RunCommandInSession(const lstr* program, const lstr* arguments, int* start_failed,
                        bool split_first_word, bool async, const RunCommandHook& before,
                        const RunCommandHook& after, bool invisible, bool keep_redirection) {
    *start_failed = 0;
    CommandVector command;
    int rc = BuildCommandVector(program, arguments, split_first_word, keep_redirection, &command);
    if (rc != 0) {
        *start_failed = 1;
        return rc;
    }
    // The hooks run as a pair: neither is called when no vector could be built, and the second
    // runs even if the start fails.
    if (before) before(invisible);
    int exit_code = 0;
    rc = RunSessionAndWait(async, command, &exit_code);
    if (after) after(invisible);
    if (rc != 0) {
        *start_failed = 1;
        return rc;
    }
    return exit_code;
}

}  // namespace desktop
