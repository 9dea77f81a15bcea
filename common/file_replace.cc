#include "common/file_replace.h"

#include <climits>

#include "common/dir_paths.h"
#include "common/error_codes.h"
#include "common/file_errors.h"

int32_t LayerError(int64_t result, int32_t fallback) {
    return result >= 0 ? 0 : MapErrno(int(-result), fallback);
}

int32_t CreateTempFileIn(std::string_view directory, std::string* path, OsTempFileClaim* claim) {
    const int fd = OsCreateSaveTempFile(directory, path, claim);
    return fd >= 0 ? fd : LayerError(fd, kErrWritingFile);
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

int32_t FinishTempFile(int fd, const OsFileFacts& like) {
    return LayerError(OsFinishTempFile(fd, like), kErrWritingFile);
}
