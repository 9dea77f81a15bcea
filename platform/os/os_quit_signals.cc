#include "platform/os/os_quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGHUP};

// The pipe of the signals caught; -1 while none is caught. The handler reads only the write
// end, which is set before the handler is installed and cleared after it is removed.
int g_pipe[2] = {-1, -1};

void OnQuitSignal(int) {
    const int saved = errno;
    const char byte = 'q';
    // A full pipe already wakes the loop: the byte may be dropped.
    [[maybe_unused]] const ssize_t ignored = write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

int OsCatchQuitSignals() {
    if (g_pipe[0] >= 0) return g_pipe[0];
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        g_pipe[0] = g_pipe[1] = -1;
        return -error;
    }
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kQuitSignals) sigaction(s, &action, nullptr);
    return g_pipe[0];
}

int OsTakeQuitSignals(int fd) {
    int taken = 0;
    char bytes[64];
    for (;;) {
        const ssize_t n = read(fd, bytes, sizeof bytes);
        if (n > 0) {
            taken += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return taken;
    }
}

void OsReleaseQuitSignals() {
    if (g_pipe[0] < 0) return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : kQuitSignals) sigaction(s, &action, nullptr);
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

}  // namespace platform
