#include "common/file_errors.h"

#include <cerrno>

namespace {

struct ErrnoCode {
    int err;
    int code;
};

// errno -> system error code. Everything absent maps to the caller's fallback.
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, -2},         // File not found
    {ENOTDIR, -3},        // Path not found
    {ELOOP, -3},          // Path not found
    {EMFILE, -4},         // Too many open files
    {ENFILE, -4},         // Too many open files
    {EACCES, -5},         // Access denied
    {EPERM, -5},          // Access denied
    {EISDIR, -5},         // Access denied
    {EEXIST, -5},         // Access denied
    {ENOTEMPTY, -5},      // Access denied
    {EBUSY, -5},          // Access denied (held by another Norvex: a sharing violation)
    {ETXTBSY, -5},        // Access denied
    {ENOMEM, -8},         // Insufficient memory
    {ENODEV, -15},        // Invalid drive
    {ENXIO, -15},         // Invalid drive
    {EROFS, -19},         // Disk is write-protected
    {ESPIPE, -25},        // Seek error
    {ENOSPC, -36},        // Insufficient disk space
    {EDQUOT, -36},        // Insufficient disk space
    {EFBIG, -36},         // Insufficient disk space
    {ENOEXEC, -46},       // Invalid executable format
    {EINVAL, -52},        // Invalid argument
    {ENAMETOOLONG, -52},  // Invalid argument
    {EOVERFLOW, -52},     // Invalid argument
};

}  // namespace

int MapErrno(int err, int fallback) {
    if (err == 0) return 0;
    for (const ErrnoCode& e : kErrnoCodes) {
        if (e.err == err) return e.code;
    }
    return fallback;
}
