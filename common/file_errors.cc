/*
 * Translates errno values into the program's own error codes through a constant table, in which
 * several errno values may share one code. MapErrno scans it from the top and returns the first
 * match.
 */
#include "common/file_errors.h"

#include <cerrno>

#include "common/error_codes.h"

namespace common {

namespace {

struct ErrnoCode {
    int err;
    int code;
};

// errno -> system error code. Everything absent maps to the caller's fallback.
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, kErrFileNotFound},
    {ENOTDIR, kErrPathNotFound},
    {ELOOP, kErrPathNotFound},
    {EMFILE, kErrTooManyOpenFiles},
    {ENFILE, kErrTooManyOpenFiles},
    {EACCES, kErrAccessDenied},
    {EPERM, kErrAccessDenied},
    {EISDIR, kErrAccessDenied},
    {EEXIST, kErrAccessDenied},
    {ENOTEMPTY, kErrAccessDenied},
    {EBUSY, kErrAccessDenied},  // a sharing violation: held by another Norvex
    {ETXTBSY, kErrAccessDenied},
    {ENOMEM, kErrInsufficientMemory},
    {ENODEV, kErrInvalidDrive},
    {ENXIO, kErrInvalidDrive},
    {EROFS, kErrDiskWriteProtected},
    {ESPIPE, kErrSeekError},
    {ENOSPC, kErrInsufficientDiskSpace},
    {EDQUOT, kErrInsufficientDiskSpace},
    {EFBIG, kErrInsufficientDiskSpace},
    {ENOEXEC, kErrInvalidExecutableFormat},
    {EINVAL, kErrInvalidArgumentValue},
    {ENAMETOOLONG, kErrInvalidArgumentValue},
    {EOVERFLOW, kErrInvalidArgumentValue},
};

}  // namespace

int MapErrno(int err, int fallback) {
    // Zero is answered before the scan, so success never turns into the fallback.
    if (err == 0) return 0;
    for (const ErrnoCode& e : kErrnoCodes) {
        if (e.err == err) return e.code;
    }
    // EIO, for example, has no row and yields the fallback, while ENOTDIR gives kErrPathNotFound
    // whatever fallback was passed.
    return fallback;
}

}  // namespace common
