/*
 * Takes snapshots of open files for later comparison, and makes the per-user directory and new
 * files that others cannot open. The directory's name is worked out in one place, so a message can
 * name it even after creating it failed.
 */
#include "platform/os/os_private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

int OsStatHandle(int fd, OsFileIdentity* out) {
    struct stat st;
    if (fstat(fd, &st) != 0) return -errno;
    out->size = int64_t(st.st_size);
    out->mtime_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out->device = uint64_t(st.st_dev);
    out->inode = uint64_t(st.st_ino);
    out->ctime_ns = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    out->links = uint64_t(st.st_nlink);
    return 0;
}

bool OsSameFileState(const OsFileIdentity& then, const OsFileIdentity& now) {
    return then.size == now.size && then.mtime_ns == now.mtime_ns &&
           then.device == now.device && then.inode == now.inode &&
           (then.ctime_ns == now.ctime_ns || then.links != now.links);
}

std::string OsPrivateTempDirectoryName() {
    const char* base = std::getenv("TMPDIR");
    std::string dir = base != nullptr && base[0] == '/' ? base : "/tmp";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // With TMPDIR "/var/tmp//" and user id 1000 this gives "/var/tmp/norvex-1000"; a relative
    // TMPDIR is ignored for "/tmp".
    return dir + "/norvex-" + std::to_string(getuid());
}

int OsPrivateTempDirectory(std::string* out) {
    const std::string dir = OsPrivateTempDirectoryName();
    // An existing name is no error yet; the checks below decide whether it can be used.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return -errno;
    // Someone else may have made the name first: it must be our own directory, closed to others.
    struct stat st;
    // lstat, not stat: a symbolic link shows as a link and fails the directory test, even when it
    // points to a good directory.
    if (lstat(dir.c_str(), &st) != 0) return -errno;
    // Any group or other permission refuses the directory: 0750 & 077 leaves 050.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) return -EPERM;
    *out = dir;
    return 0;
}

int OsCreatePrivateFile(const char* path) {
    int fd;
    do {
        fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : fd;
}

}  // namespace platform
