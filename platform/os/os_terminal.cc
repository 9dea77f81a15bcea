/*
 * Runs a program on a new pseudo-terminal and signals whatever is in its foreground. The
 * terminal's modes are set before the fork, so the program meets them from its first byte; the
 * child then takes the slave side as its controlling terminal, while the parent keeps only the
 * master and uses it for the later calls.
 */
#include "platform/os/os_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace platform {

namespace {

int OpenMaster(int* master, int* slave) {
    const int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m < 0) return -errno;
    if (grantpt(m) != 0 || unlockpt(m) != 0) {
        // Saved first, because close may change errno.
        const int e = errno;
        close(m);
        return -e;
    }
    char name[128];
    if (ptsname_r(m, name, sizeof name) != 0) {
        const int e = errno;
        close(m);
        return -e;
    }
    const int s = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (s < 0) {
        const int e = errno;
        close(m);
        return -e;
    }
    struct termios t;
    if (tcgetattr(s, &t) == 0) {
        t.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL);
        t.c_oflag &= ~tcflag_t(OPOST);
        tcsetattr(s, TCSANOW, &t);
    }
    *master = m;
    *slave = s;
    return 0;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void RunChild(int slave, const char* program, char* const* argv, char* const* envp) {
    // A new session comes first: only a session leader without a controlling terminal can take one
    // with TIOCSCTTY.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    // A blocked mask and ignored signals would outlive execve, so both are reset.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    execve(program, argv, envp ? envp : environ);
    _exit(127);
}

}  // namespace

int OsStartOnTerminal(const char* program, char* const* argv, char* const* envp,
                      OsTerminalChild* out) {
    int master = -1;
    int slave = -1;
    const int rc = OpenMaster(&master, &slave);
    if (rc != 0) return rc;
    // A controlling terminal can only be given between fork and exec, which posix_spawn
    // does not offer.
    const pid_t pid = fork();
    if (pid < 0) {
        const int e = errno;
        close(master);
        close(slave);
        return -e;
    }
    if (pid == 0) RunChild(slave, program, argv, envp);
    // With the parent's copy open, reading the master would never report EIO after the program
    // ends.
    close(slave);
    out->pid = pid;
    out->master = master;
    return 0;
}

pid_t OsTerminalForegroundGroup(int master) {
    const pid_t group = tcgetpgrp(master);
    return group < 0 ? -errno : group;
}

int OsSignalForeground(int master, int signal_number) {
    const pid_t group = OsTerminalForegroundGroup(master);
    // Group 0 must not reach kill, where it would mean this process's own group.
    if (group <= 0) return group < 0 ? group : -ESRCH;
    return kill(-group, signal_number) == 0 ? 0 : -errno;
}

}  // namespace platform
