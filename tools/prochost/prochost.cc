// prochost: runs the shell of the editor's concurrent process on a pseudo-terminal and
// relays between it and the editor (the descriptors and bytes of process_host_protocol.h).
//
//   prochost <shell> [arguments...]
//
// The host leads a session of its own; the shell leads another, whose controlling terminal is
// the pseudo-terminal, so a break reaches what runs in the terminal's foreground and never the
// editor. When the shell ends, the host reads the terminal until nothing more comes (bounded),
// writes it all to the output pipe, and only then sends the end byte with the exit status.
// When the editor goes away (its input pipe or control socket closes), the shell's session is
// hung up and the host ends.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/os_child.h"
#include "platform/os/os_terminal.h"
#include "platform/os/process_host_protocol.h"

using namespace ::platform;

extern char** environ;

namespace {

// How long the terminal is read after the shell ended: until it is quiet this long, at most
// kDrainLimitMs in all (a background job that keeps writing cannot hold the end back).
constexpr int kDrainQuietMs = 100;
constexpr int kDrainLimitMs = 2000;
constexpr int kPollStepMs = 50;

bool WriteAllBytes(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

// Moves what the terminal has to the output pipe; false at the terminal's end (EIO once no
// process holds its other side) or on a failure.
bool RelayTerminalOutput(int master) {
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    return WriteAllBytes(kHostOutputFd, buffer, size_t(n));
}

int64_t MonotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void DrainTerminal(int master) {
    const int64_t limit = MonotonicMs() + kDrainLimitMs;
    while (MonotonicMs() < limit) {
        if (OsWaitReadable(master, kDrainQuietMs) <= 0) return;
        if (!RelayTerminalOutput(master)) return;
    }
}

void SendEnd(int32_t exit_code) {
    char message[kEndMessageSize];
    EncodeEndMessage(exit_code, message);
    WriteAllBytes(kHostControlFd, message, sizeof message);
}

// The shell's environment: the host's own, with TERM saying the terminal has no screen
// features (the output goes into a buffer, not onto a screen).
std::vector<char*> ShellEnvironment(std::vector<std::string>* storage) {
    for (char** e = environ; *e; ++e) {
        if (strncmp(*e, "TERM=", 5) != 0) storage->emplace_back(*e);
    }
    storage->emplace_back("TERM=dumb");
    std::vector<char*> env;
    for (std::string& s : *storage) env.push_back(s.data());
    env.push_back(nullptr);
    return env;
}

// The editor went away: the shell's session is hung up, and killed when it does not end.
void HangUpShell(const OsTerminalChild& shell) {
    OsSignalForeground(shell.master, SIGHUP);
    kill(-shell.pid, SIGHUP);
    int exit_code = 0;
    if (OsWaitChild(shell.pid, 1000, &exit_code) == 1) return;
    kill(-shell.pid, SIGKILL);
    OsWaitChild(shell.pid, -1, &exit_code);
}

enum class Step { kGoOn, kShellEnded, kEditorGone };

// One wait on the three sources; forwards what arrived.
Step RelayOnce(int master) {
    struct pollfd p[3] = {{kHostInputFd, POLLIN, 0}, {master, POLLIN, 0}, {kHostControlFd, POLLIN, 0}};
    const int n = poll(p, 3, kPollStepMs);
    if (n < 0 && errno != EINTR) return Step::kEditorGone;
    if (n > 0) {
        if (p[1].revents) RelayTerminalOutput(master);
        if (p[0].revents) {
            char buffer[1024];
            const ssize_t got = read(kHostInputFd, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EINTR)) return Step::kEditorGone;
            if (got > 0) WriteAllBytes(master, buffer, size_t(got));
        }
        if (p[2].revents) {
            char buffer[64];
            const ssize_t got = read(kHostControlFd, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EINTR)) return Step::kEditorGone;
            for (ssize_t i = 0; i < got; ++i) {
                if (buffer[i] == kBreakByte) OsSignalForeground(master, SIGINT);
            }
        }
    }
    return Step::kGoOn;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    setsid();  // already a session leader when the editor asked for it; harmless otherwise
    if (argc < 2) {
        SendEnd(127);
        return 2;
    }
    std::vector<std::string> env_storage;
    std::vector<char*> env = ShellEnvironment(&env_storage);
    OsTerminalChild shell;
    if (OsStartOnTerminal(argv[1], argv + 1, env.data(), &shell) != 0) {
        SendEnd(127);
        return 1;
    }
    const char ready = kReadyByte;
    WriteAllBytes(kHostControlFd, &ready, 1);
    for (;;) {
        const Step step = RelayOnce(shell.master);
        int exit_code = 0;
        if (step == Step::kEditorGone) {
            HangUpShell(shell);
            return 0;
        }
        if (OsWaitChild(shell.pid, 0, &exit_code) == 1) {
            DrainTerminal(shell.master);
            close(kHostOutputFd);
            close(2);
            SendEnd(exit_code);
            return 0;
        }
    }
}
