/*
 * Asks the kernel and the C run-time for facts about this process and its machine; nothing is
 * cached here.
 */
#include "platform/os/os_process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char** environ;

namespace platform {

int OsProcessId() {
    return int(getpid());
}

bool OsProcessExists(int pid) {
    // To kill, 0 and negative numbers mean process groups, not one process.
    if (pid <= 0) return false;
    // Signal 0 delivers nothing and only checks; EPERM means the process exists but belongs to
    // someone else.
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

int OsHostName(char* out, int size) {
    if (size <= 0) return -EINVAL;
    if (gethostname(out, size_t(size)) != 0) return -errno;
    // A name cut short may come back without its terminator.
    out[size - 1] = '\0';
    return 0;
}

uid_t OsUserId() {
    return getuid();
}

const char* OsGetEnv(const char* name) {
    return getenv(name);
}

char** OsEnvironment() {
    return environ;
}

void OsSleepMilliseconds(int64_t milliseconds) {
    if (milliseconds <= 0) return;
    struct timespec left;
    left.tv_sec = time_t(milliseconds / 1000);
    left.tv_nsec = long(milliseconds % 1000) * 1000000L;
    // An interrupted nanosleep writes the time remaining into `left`, so the next round sleeps
    // only the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

int OsExecutableDirectory(char* out, int size) {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0 || size <= 0) return -1;
    ssize_t end = n;
    while (end > 0 && path[end - 1] != '/') --end;
    // "/usr/bin/app" stops at 9 and becomes 8, "/usr/bin"; "/app" stays at 1, "/".
    if (end > 1) --end;  // drop the "/" unless it is the root
    if (end >= size) return -1;
    std::memcpy(out, path, size_t(end));
    out[end] = '\0';
    return 0;
}

}  // namespace platform
