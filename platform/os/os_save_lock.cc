#include "platform/os/os_save_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/os_process.h"

namespace platform {

namespace {

// The byte after the share byte of os_file.cc: fixed, because every Norvex process must lock
// the same byte, and past the end of any file the editor handles.
constexpr off_t kSaveByte = 0x7FFFFFFF00000001LL;
// How often a held lock is tried again while waiting.
constexpr int kRetryMs = 20;

// 0 when the save byte of `fd` is ours now, -EBUSY while another description holds it.
int TryLockSaveByte(int fd) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kSaveByte;
    lock.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    if (errno == EAGAIN || errno == EACCES) return -EBUSY;
    return 0;  // no locks on this file system (ENOLCK, EINVAL): nothing to serialise with
}

// Whether `path` still names the file open as `fd`.
bool NameLeadsTo(const char* path, int fd) {
    struct stat named, held;
    return stat(path, &named) == 0 && fstat(fd, &held) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

int OpenForLock(const char* path) {
    int fd;
    do {
        fd = open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -errno;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -EINVAL;
    }
    return fd;
}

}  // namespace

int OsTakeSaveLock(const char* path, int wait_ms) {
    // Counted in tries, not read from a clock: a test's frozen clock must not make it wait
    // for ever.
    for (int tries = wait_ms / kRetryMs + 1;;) {
        const int fd = OpenForLock(path);
        if (fd < 0) return fd;
        const int rc = TryLockSaveByte(fd);
        if (rc == 0 && NameLeadsTo(path, fd)) return fd;
        close(fd);
        if (--tries <= 0) return -EBUSY;
        // A locked file that was replaced meanwhile: the new one is locked at once.
        if (rc != 0) OsSleepMilliseconds(kRetryMs);
    }
}

}  // namespace platform
