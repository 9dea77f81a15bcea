#include "common/file_replace.h"

#include <cerrno>
#include <climits>

#include "common/dir_paths.h"
#include "common/error_codes.h"
#include "common/file_errors.h"

int32_t LayerError(int64_t result, int32_t fallback) {
    return result >= 0 ? 0 : MapErrno(int(-result), fallback);
}

int32_t CreateTempFileIn(std::string_view directory, std::string* path, OsTempFileClaim* claim) {
    std::string base(directory);
    if (base.empty() || base.back() != '/') base += '/';
    base += kSaveTempPrefix;
    int last = -EEXIST;
    for (int32_t n = 0; n < kSaveTempNumbers; ++n) {
        std::string name = base + std::to_string(n);
        const int fd = SaveFiles().CreateNew(name.c_str());
        if (fd >= 0) {
            *path = std::move(name);
            claim->Claim(fd, *path);
            return fd;
        }
        last = fd;
        if (fd != -EEXIST) break;  // only a taken name is worth another number
    }
    return LayerError(last, kErrWritingFile);
}

int32_t WriteAllThrough(int fd, const void* bytes, int64_t count) {
    if (count == 0) return 0;
    const int64_t put = SaveFiles().Write(fd, bytes, count);
    if (put < 0) return LayerError(put, kErrWritingFile);
    return put == count ? 0 : kErrInsufficientDiskSpace;
}

int32_t ResolveWriteTarget(std::string_view name, std::string* out) {
    char absolute[PATH_MAX];
    if (int rc = MakeAbsolutePath(absolute, sizeof absolute, name); rc != 0) return rc;
    std::string followed;
    if (int rc = OsFollowLinks(absolute, &followed); rc != 0) {
        return MapErrno(-rc, kErrPathNotFound);
    }
    if (int rc = MakeAbsolutePath(absolute, sizeof absolute, followed); rc != 0) return rc;
    *out = absolute;
    return 0;
}

std::string DirectoryOf(std::string_view name) {
    const size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? "/" : std::string(name.substr(0, slash));
}

uint32_t ModeFor(const OsFileFacts& like) {
    return like.exists ? like.mode : (0666u & ~OsCurrentUmask());
}

int32_t FinishTempFile(int fd, const OsFileFacts& like) {
    SaveFileLayer& files = SaveFiles();
    int rc = files.SetMode(fd, ModeFor(like));
    // Giving the file its old owner needs privileges a user rarely has; the mode is kept
    // either way, and a file of one's own is what a save by that user makes.
    if (rc == 0 && like.exists) files.SetOwner(fd, like.uid, like.gid);
    if (rc == 0) rc = files.Sync(fd);
    const int closed = files.Close(fd);
    if (rc == 0) rc = closed;
    return LayerError(rc, kErrWritingFile);
}

int RenameOver(const std::string& temp, const std::string& target) {
    SaveFileLayer& files = SaveFiles();
    if (int rc = files.Rename(temp.c_str(), target.c_str()); rc != 0) return rc;
    // The rename has happened: the name holds the new file now, so a directory that cannot be
    // synced must not make the caller think the old one is still there.
    files.SyncDirectory(DirectoryOf(target).c_str());
    return 0;
}

bool RenameRefusedHere(int errno_result) {
    switch (-errno_result) {
        case EXDEV:
        case EBUSY:
        case EPERM:
        case EACCES:
        case EROFS: return true;
        default: return false;
    }
}
