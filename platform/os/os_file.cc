#include "platform/os/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/os/os_fault.h"

namespace platform {

namespace {

// The share byte: far past the end of any file the editor handles, and fixed, because every
// Norvex process must lock the same byte.
constexpr off_t kShareByte = 0x7FFFFFFF00000000LL;

int OpenFlags(const OsOpenSpec& spec) {
    int flags = O_CLOEXEC;
    switch (spec.access) {
        case OsAccess::kRead:
            flags |= O_RDONLY;
            break;
        case OsAccess::kWrite:
            flags |= O_WRONLY;
            break;
        case OsAccess::kReadWrite:
            flags |= O_RDWR;
            break;
    }
    // No O_TRUNC here: the file is cut only once the share lock is ours.
    if (spec.disposition == OsDisposition::kReplaceOrCreate) flags |= O_CREAT;
    if (spec.disposition == OsDisposition::kCreateNew) flags |= O_CREAT | O_EXCL;
    return flags;
}

// Takes the share lock the open needs; 0, or -EBUSY when another open holds a conflicting one.
int TakeShareLock(int fd, const OsOpenSpec& spec) {
    if (spec.share == OsShare::kDenyNone) return 0;
    struct flock lock = {};
    lock.l_type = spec.access == OsAccess::kRead ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kShareByte;
    lock.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    if (errno == EAGAIN || errno == EACCES) return -EBUSY;
    return 0;  // no locks on this file system (ENOLCK, EINVAL): the rule cannot be kept
}

}  // namespace

int OsOpenFile(const char* path, const OsOpenSpec& spec) {
    int fd;
    do {
        fd = open(path, OpenFlags(spec), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -errno;
    // A directory opens for reading on Linux; refuse it here, as any write access would be.
    struct stat st;
    if (fstat(fd, &st) != 0) st.st_mode = 0;
    // Sharing and replacing are about regular files; a device such as /dev/null is shared by
    // everyone and ignores a replacing open.
    int rc = 0;
    if (S_ISDIR(st.st_mode)) rc = -EISDIR;
    if (rc == 0 && S_ISREG(st.st_mode)) rc = TakeShareLock(fd, spec);
    if (rc == 0 && spec.disposition == OsDisposition::kReplaceOrCreate && S_ISREG(st.st_mode) &&
        ftruncate(fd, 0) != 0) {
        rc = -errno;
    }
    if (rc != 0) {
        close(fd);
        return rc;
    }
    return fd;
}

int64_t OsRead(int fd, void* buffer, int64_t count) {
    char* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        ssize_t got = read(fd, out + done, size_t(count - done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return done > 0 ? done : -errno;
        if (got == 0) break;
        done += got;
    }
    return done;
}

int64_t OsReadAt(int fd, void* buffer, int64_t count, int64_t offset) {
    char* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        ssize_t got = pread(fd, out + done, size_t(count - done), off_t(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return done > 0 ? done : -errno;
        if (got == 0) break;
        done += got;
    }
    return done;
}

int64_t OsWrite(int fd, const void* bytes, int64_t count) {
    const char* in = static_cast<const char*>(bytes);
    int64_t done = 0;
    while (done < count) {
        int64_t want = count - done;
        int64_t allowed = OsApplyWriteFault(fd, want);
        if (allowed == -EINTR) continue;  // an interrupted call is made again
        if (allowed < 0) return done > 0 ? done : allowed;
        ssize_t put = write(fd, in + done, size_t(allowed));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return done > 0 ? done : -errno;
        done += put;
        if (put == 0 || allowed < want) break;  // a device that takes nothing, or a cut write
    }
    return done;
}

int64_t OsWriteAt(int fd, const void* bytes, int64_t count, int64_t offset) {
    const OsPiece piece{bytes, count};
    return OsWritePiecesAt(fd, &piece, 1, offset);
}

int64_t OsWritePiecesAt(int fd, const OsPiece* pieces, int count, int64_t offset) {
    // `vector` holds the pieces not yet written whole, the first of them advanced past what
    // went out of it; `left` counts their bytes.
    constexpr int kMaxVector = 64;
    int64_t left = 0;
    for (int i = 0; i < count; ++i) left += pieces[i].count;
    int64_t done = 0;
    int next = 0;        // the first piece not yet in the vector
    int64_t skip = 0;    // bytes of pieces[next - vector_count] already written
    while (left > 0) {
        iovec vector[kMaxVector];
        int vector_count = 0;
        int64_t want = 0;
        for (int i = next; i < count && vector_count < std::min(kMaxVector, IOV_MAX); ++i) {
            int64_t from = i == next ? skip : 0;
            if (pieces[i].count - from == 0) continue;
            vector[vector_count++] = {
                const_cast<char*>(static_cast<const char*>(pieces[i].bytes) + from),
                size_t(pieces[i].count - from)};
            want += pieces[i].count - from;
        }
        int64_t allowed = OsApplyWriteFault(fd, want);
        if (allowed == -EINTR) continue;  // an interrupted call is made again
        if (allowed < 0) return done > 0 ? done : allowed;
        // A cut write (injected) takes only the first `allowed` bytes of the vector.
        int64_t cut = allowed;
        int used = 0;
        while (used < vector_count && cut > 0) {
            if (int64_t(vector[used].iov_len) > cut) vector[used].iov_len = size_t(cut);
            cut -= int64_t(vector[used++].iov_len);
        }
        ssize_t put = used > 0 ? pwritev(fd, vector, used, off_t(offset + done)) : 0;
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return done > 0 ? done : -errno;
        done += put;
        left -= put;
        if (put == 0 || allowed < want) break;  // a device that takes nothing, or a cut write
        // Past the pieces written whole, into the one written part way.
        int64_t advance = skip + put;
        while (next < count && advance >= pieces[next].count) advance -= pieces[next++].count;
        skip = advance;
    }
    return done;
}

int64_t OsSeek(int fd, int64_t offset, int whence) {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (whence < 0 || whence > 2) return -EINVAL;
    off_t pos = lseek(fd, off_t(offset), kWhence[whence]);
    return pos < 0 ? -errno : int64_t(pos);
}

int OsTruncate(int fd, int64_t size) {
    int rc;
    do {
        rc = ftruncate(fd, off_t(size));
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : -errno;
}

int OsSyncData(int fd) {
    int rc;
    do {
        rc = fdatasync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : -errno;
}

int OsClose(int fd) {
    // Linux releases the descriptor even when close reports an error; never retry.
    return close(fd) == 0 ? 0 : -errno;
}

}  // namespace platform
