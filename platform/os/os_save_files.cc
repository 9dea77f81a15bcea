#include "platform/os/os_save_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include "platform/os/os_file.h"
#include "platform/os/os_path.h"
#include "platform/os/os_save_lock.h"

namespace platform {

namespace {

int Retry(int (*call)(int), int fd) {
    int rc;
    do {
        rc = call(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : -errno;
}

// copy_file_range answers these where it cannot copy between the two files at all (another
// file system on an old kernel, a special file); a plain read and write still can.
bool KernelCannotCopy(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
           error == EBADF;
}

// renameat2 answers these where the file system (or the kernel) does not do RENAME_NOREPLACE,
// and link these where it has no hard links.
bool NoReplaceRefused(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

class PosixSaveFileLayer final : public SaveFileLayer {
  public:
    int CreateNew(const char* path) override {
        int fd;
        do {
            fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        return fd < 0 ? -errno : fd;
    }
    int OpenRead(const char* path) override {
        return OsOpenFile(path, {OsAccess::kRead, OsDisposition::kOpenExisting, OsShare::kDenyNone});
    }
    int OpenOverwrite(const char* path) override {
        return OsOpenFile(path,
                          {OsAccess::kWrite, OsDisposition::kOpenExisting, OsShare::kDenyWrite});
    }
    int64_t Read(int fd, void* buffer, int64_t count) override { return OsRead(fd, buffer, count); }
    int64_t Write(int fd, const void* bytes, int64_t count) override {
        return OsWrite(fd, bytes, count);
    }
    int64_t CopyFrom(int out_fd, int in_fd, int64_t in_offset, int64_t count) override {
        int64_t done = 0;
        loff_t from = in_offset;
        const off_t out_start = lseek(out_fd, 0, SEEK_CUR);
        while (done < count) {
            const ssize_t n = copy_file_range(in_fd, &from, out_fd, nullptr, size_t(count - done), 0);
            if (n > 0) {
                // The copied pages start on their way to the disk now, so that the sync that
                // ends the save finds little left to write (a hint: its failure changes nothing).
                if (out_start >= 0) sync_file_range(out_fd, out_start + done, n, SYNC_FILE_RANGE_WRITE);
                done += n;
                continue;
            }
            if (n == 0) break;  // the source ends here
            if (errno == EINTR) continue;
            if (!KernelCannotCopy(errno)) return -errno;
            // Not between these two files: the rest goes through a buffer.
            const int64_t rest = SaveFileLayer::CopyFrom(out_fd, in_fd, from, count - done);
            return rest < 0 ? rest : done + rest;
        }
        return done;
    }
    int Truncate(int fd, int64_t size) override { return OsTruncate(fd, size); }
    int Sync(int fd) override { return Retry(fsync, fd); }
    int Close(int fd) override { return OsClose(fd); }
    int Rename(const char* from, const char* to) override { return OsRename(from, to, true); }
    int RenameNoReplace(const char* from, const char* to) override {
        if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
        if (!NoReplaceRefused(errno)) return -errno;
        // The file system has no such rename: a new name made by link(2) is refused just as
        // well when taken, and the old name then goes.
        if (link(from, to) == 0) {
            unlink(from);  // a leftover temporary name costs nothing but its removal at start
            return 0;
        }
        if (!NoReplaceRefused(errno) && errno != EPERM) return -errno;
        // Neither (a file system without hard links): the name is checked right before a plain
        // rename, which leaves only that instant for another process to make it.
        struct stat st;
        if (lstat(to, &st) == 0) return -EEXIST;
        return OsRename(from, to, true);
    }
    int Link(const char* existing, const char* new_name) override {
        return link(existing, new_name) == 0 ? 0 : -errno;
    }
    int Unlink(const char* path) override { return unlink(path) == 0 ? 0 : -errno; }
    int MakeDirectory(const char* path) override {
        return mkdir(path, 0777) == 0 ? 0 : -errno;
    }
    int SyncDirectory(const char* path) override {
        const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -errno;
        const int rc = Retry(fsync, fd);
        close(fd);
        // Some file systems cannot sync a directory; the rename itself was made.
        return rc == -EINVAL ? 0 : rc;
    }
    int SetMode(int fd, uint32_t mode) override {
        return fchmod(fd, mode_t(mode & 07777)) == 0 ? 0 : -errno;
    }
    int SetOwner(int fd, uint32_t uid, uint32_t gid) override {
        return fchown(fd, uid_t(uid), gid_t(gid)) == 0 ? 0 : -errno;
    }
    int SetModificationTime(int fd, int64_t mtime_ns) override {
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = time_t(mtime_ns / 1000000000);
        times[1].tv_nsec = long(mtime_ns % 1000000000);
        return futimens(fd, times) == 0 ? 0 : -errno;
    }
    int64_t FreeBytes(const char* path) override {
        struct statvfs vfs;
        if (statvfs(path, &vfs) != 0) return -errno;
        return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
    }
};

PosixSaveFileLayer g_posix_layer;
SaveFileLayer* g_layer = &g_posix_layer;

void FillFacts(const struct stat& st, OsFileFacts* out) {
    out->exists = true;
    out->is_link = S_ISLNK(st.st_mode);
    out->is_regular = S_ISREG(st.st_mode);
    out->is_directory = S_ISDIR(st.st_mode);
    out->mode = uint32_t(st.st_mode & 07777);
    out->uid = uint32_t(st.st_uid);
    out->gid = uint32_t(st.st_gid);
    out->device = uint64_t(st.st_dev);
    out->inode = uint64_t(st.st_ino);
    out->links = uint64_t(st.st_nlink);
    out->size = int64_t(st.st_size);
    out->mtime_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out->ctime_ns = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

}  // namespace

int64_t SaveFileLayer::ReadUpTo(int fd, void* buffer, int64_t count) {
    char* out = static_cast<char*>(buffer);
    int64_t got = 0;
    while (got < count) {
        const int64_t n = Read(fd, out + got, count - got);
        if (n < 0) return n;
        if (n == 0) break;
        got += n;
    }
    return got;
}

int64_t SaveFileLayer::CopyFrom(int out_fd, int in_fd, int64_t in_offset, int64_t count) {
    constexpr int64_t kPiece = int64_t(1) << 20;
    const int64_t size = std::min(count, kPiece);
    if (size <= 0) return 0;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(size)]);
    if (!buffer) return -ENOMEM;
    int64_t done = 0;
    while (done < count) {
        const int64_t want = std::min(size, count - done);
        const ssize_t got = pread(in_fd, buffer.get(), size_t(want), off_t(in_offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -errno;
        if (got == 0) break;
        const int64_t put = Write(out_fd, buffer.get(), got);
        if (put < 0) return put;
        if (put < got) return -ENOSPC;
        done += got;
    }
    return done;
}

int SaveFileLayer::TakeSaveLock(const char* path, int wait_ms) {
    return OsTakeSaveLock(path, wait_ms);
}

SaveFileLayer& SaveFiles() {
    return *g_layer;
}

SaveFileLayer* InstallSaveFileLayer(SaveFileLayer* layer) {
    SaveFileLayer* before = g_layer;
    g_layer = layer != nullptr ? layer : &g_posix_layer;
    return before;
}

int OsQueryFileFacts(const char* path, bool follow_links, OsFileFacts* out) {
    *out = OsFileFacts{};
    struct stat st;
    const int rc = follow_links ? stat(path, &st) : lstat(path, &st);
    if (rc != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : -errno;
    FillFacts(st, out);
    out->writable = !out->is_link && access(path, W_OK) == 0;
    if (!out->writable) out->write_refusal = out->is_link ? EACCES : errno;
    return 0;
}

int OsQueryHandleFacts(int fd, OsFileFacts* out) {
    *out = OsFileFacts{};
    struct stat st;
    if (fstat(fd, &st) != 0) return -errno;
    FillFacts(st, out);
    return 0;
}

int OsFollowLinks(const std::string& path, std::string* out) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = current;
            return 0;
        }
        std::string target(size_t(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return -errno;
        if (size_t(n) >= target.size()) return -ENAMETOOLONG;
        target.resize(size_t(n));
        if (!target.empty() && target[0] == '/') {
            current = target;
        } else {
            const size_t slash = current.rfind('/');
            current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) +
                      target;
        }
    }
    return -ELOOP;
}

uint32_t OsCurrentUmask() {
    const mode_t mask = umask(022);
    umask(mask);
    return uint32_t(mask);
}

}  // namespace platform
