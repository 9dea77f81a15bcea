#include "platform/os/os_path.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

void FillStatus(const struct stat& st, bool writable, bool executable, OsFileStatus* status) {
    status->size = int64_t(st.st_size);
    status->mtime_seconds = int64_t(st.st_mtim.tv_sec);
    status->is_directory = S_ISDIR(st.st_mode);
    status->is_regular = S_ISREG(st.st_mode);
    status->read_only = !writable;
    status->executable = status->is_regular && executable;
    status->device = uint64_t(st.st_dev);
    status->inode = uint64_t(st.st_ino);
}

// The status of `name`, following a symbolic link; a dangling link answers with its own
// status. The name itself is asked first, so a name that is no link (or does not exist, or has
// a missing directory on its way) is answered by one call; only a link costs a second.
int StatFollowingLinks(int dir_fd, const char* name, struct stat* st) {
    if (fstatat(dir_fd, name, st, AT_SYMLINK_NOFOLLOW) != 0) return -errno;
    if (!S_ISLNK(st->st_mode)) return 0;
    struct stat target;
    if (fstatat(dir_fd, name, &target, 0) == 0) {
        *st = target;
        return 0;
    }
    return errno == ENOENT ? 0 : -errno;
}

}  // namespace

int OsStatAt(int dir_fd, const char* name, OsFileStatus* status) {
    struct stat st;
    if (const int rc = StatFollowingLinks(dir_fd, name, &st); rc != 0) return rc;
    // Permissions as the kernel decides them for this user (groups, root, read-only mounts).
    bool writable = faccessat(dir_fd, name, W_OK, AT_EACCESS) == 0;
    bool executable = faccessat(dir_fd, name, X_OK, AT_EACCESS) == 0;
    FillStatus(st, writable, executable, status);
    return 0;
}

int OsStatPath(const char* path, OsFileStatus* status) {
    return OsStatAt(AT_FDCWD, path, status);
}

bool OsMayRead(const char* path) {
    return access(path, R_OK) == 0;
}

int OsSetModificationTime(const char* path, int64_t mtime_seconds) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(mtime_seconds);
    times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, path, times, 0) == 0 ? 0 : -errno;
}

int OsSetReadOnly(const char* path, bool read_only) {
    struct stat st;
    if (stat(path, &st) != 0) return -errno;
    mode_t mode = st.st_mode & 07777;
    mode = read_only ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (mode == (st.st_mode & 07777)) return 0;
    return chmod(path, mode) == 0 ? 0 : -errno;
}

int OsDeleteFile(const char* path) {
    return unlink(path) == 0 ? 0 : -errno;
}

int OsRename(const char* from, const char* to, bool replace) {
    if (replace) return rename(from, to) == 0 ? 0 : -errno;
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -errno;
    // The file system cannot rename without replacing: check first (a narrow race, and only
    // on such file systems).
    struct stat st;
    if (lstat(to, &st) == 0) return -EEXIST;
    return rename(from, to) == 0 ? 0 : -errno;
}

int OsLink(const char* existing, const char* new_name) {
    return link(existing, new_name) == 0 ? 0 : -errno;
}

int OsMakeDirectory(const char* path) {
    return mkdir(path, 0777) == 0 ? 0 : -errno;
}

int OsGetCurrentDirectory(char* out, int size) {
    if (size <= 0) return -ERANGE;
    return getcwd(out, size_t(size)) != nullptr ? 0 : -errno;
}

int OsChangeDirectory(const char* path) {
    return chdir(path) == 0 ? 0 : -errno;
}

int OsRemoveDirectory(const char* path) {
    return rmdir(path) == 0 ? 0 : -errno;
}

}  // namespace platform
