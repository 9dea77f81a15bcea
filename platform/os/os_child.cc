#include "platform/os/os_child.h"

#include <fcntl.h>
#include <pthread.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

namespace {

int64_t MonotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Child descriptor i <- fds[i]. A source below `mapped` would be overwritten by an earlier
// dup2, so every source is first copied to a descriptor above the mapped range in the child.
int AddDescriptorActions(posix_spawn_file_actions_t* actions, const OsChildStart& start) {
    const int mapped = start.mapped;
    int high = mapped + 64;
    for (int i = 0; i < mapped; ++i) {
        if (start.fds[i] < 0) continue;
        const int rc = posix_spawn_file_actions_adddup2(actions, start.fds[i], high + i);
        if (rc != 0) return -rc;
    }
    for (int i = 0; i < mapped; ++i) {
        int rc = 0;
        if (start.fds[i] >= 0) {
            rc = posix_spawn_file_actions_adddup2(actions, high + i, i);
            if (rc == 0) rc = posix_spawn_file_actions_addclose(actions, high + i);
        } else if (i <= 2) {
            rc = posix_spawn_file_actions_addopen(actions, i, "/dev/null", i == 0 ? O_RDONLY : O_WRONLY,
                                                  0);
        } else {
            rc = posix_spawn_file_actions_addclose(actions, i);
            if (rc == EBADF) rc = 0;
        }
        if (rc != 0) return -rc;
    }
    return 0;
}

}  // namespace

pid_t OsStartChild(const OsChildStart& start) {
    if (start.program == nullptr || start.argv == nullptr || start.mapped < 0 ||
        start.mapped > kOsChildMaxMapped) {
        return -EINVAL;
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return -ENOMEM;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -ENOMEM;
    }
    int rc = AddDescriptorActions(&actions, start);
    // The child starts with default signal handling and an empty mask whatever the editor set.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (start.new_session) flags |= POSIX_SPAWN_SETSID;
    if (rc == 0) rc = -posix_spawnattr_setflags(&attributes, flags);
    if (rc == 0) rc = -posix_spawnattr_setsigdefault(&attributes, &all);
    if (rc == 0) rc = -posix_spawnattr_setsigmask(&attributes, &none);
    pid_t pid = 0;
    if (rc == 0) {
        char* const* envp = start.envp ? start.envp : environ;
        rc = start.search_path
                 ? posix_spawnp(&pid, start.program, &actions, &attributes, start.argv, envp)
                 : posix_spawn(&pid, start.program, &actions, &attributes, start.argv, envp);
        rc = -rc;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : rc;
}

int OsExitCodeOfStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 255;
}

int OsWaitChild(pid_t pid, int timeout_ms, int* exit_code) {
    const int64_t deadline = MonotonicMs() + (timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) {
            if (exit_code) *exit_code = OsExitCodeOfStatus(status);
            return 1;
        }
        if (got < 0 && errno != EINTR) return -errno;
        const int64_t now = MonotonicMs();
        if (timeout_ms >= 0 && now >= deadline) return 0;
        // Children end at their own pace; a 10-ms step keeps the wait cheap and prompt.
        struct timespec step = {0, 10 * 1000000L};
        nanosleep(&step, nullptr);
    }
}

void OsAbandonChild(pid_t pid) {
    if (pid <= 0) return;
    // A thread of its own waits for the child and ends with it. It shares nothing with the
    // rest of the program: the process id is copied in, the status goes nowhere.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

int OsCreatePipe(int fds[2]) {
    return pipe2(fds, O_CLOEXEC) == 0 ? 0 : -errno;
}

int OsCreateSocketPair(int fds[2]) {
    return socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0 ? 0 : -errno;
}

int OsSetNonBlocking(int fd, bool on) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return -errno;
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(fd, F_SETFL, wanted) == 0 ? 0 : -errno;
}

namespace {

// One poll() on one descriptor, made again after a signal: 1 ready, 0 time-out, -errno.
// The time-out restarts with each signal, as it always did for these short waits.
int WaitReady(int fd, short events, int timeout_ms) {
    struct pollfd p = {fd, events, 0};
    for (;;) {
        const int n = poll(&p, 1, timeout_ms);
        if (n > 0) return 1;
        if (n == 0) return 0;
        if (errno != EINTR) return -errno;
    }
}

}  // namespace

int OsWaitReadable(int fd, int timeout_ms) {
    return WaitReady(fd, POLLIN, timeout_ms);
}

int OsWaitWritable(int fd, int timeout_ms) {
    return WaitReady(fd, POLLOUT, timeout_ms);
}

int OsTerminateProcess(pid_t pid) {
    if (pid <= 0) return -EINVAL;
    return kill(pid, SIGTERM) == 0 ? 0 : -errno;
}

void OsCloseFd(int fd) {
    if (fd < 0) return;
    const int saved = errno;
    close(fd);
    errno = saved;
}

int64_t OsWriteNoSigPipe(int fd, const void* bytes, int64_t count) {
    // SIGPIPE is blocked for this thread around the write; one raised by it is taken off the
    // pending set before the mask is restored, so it is never delivered.
    sigset_t pipe_only;
    sigset_t saved;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only, &saved);
    sigset_t pending_before;
    sigpending(&pending_before);
    const bool was_pending = sigismember(&pending_before, SIGPIPE) == 1;
    ssize_t n;
    do {
        n = write(fd, bytes, size_t(count));
    } while (n < 0 && errno == EINTR);
    const int err = n < 0 ? errno : 0;
    if (err == EPIPE && !was_pending) {
        const struct timespec none = {0, 0};
        while (sigtimedwait(&pipe_only, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return n < 0 ? -err : int64_t(n);
}

}  // namespace platform
