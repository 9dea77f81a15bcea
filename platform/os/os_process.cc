#include "platform/os/os_process.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

int OsProcessId() {
    return int(getpid());
}

const char* OsGetEnv(const char* name) {
    return getenv(name);
}

void OsSleepMilliseconds(int64_t milliseconds) {
    if (milliseconds <= 0) return;
    struct timespec left;
    left.tv_sec = time_t(milliseconds / 1000);
    left.tv_nsec = long(milliseconds % 1000) * 1000000L;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
