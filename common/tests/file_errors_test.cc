/*
 * Checks the translation of system error numbers into this library's negative codes. MapErrno
 * takes a positive errno and a fallback for those without a code of their own; MapOsResult takes a
 * result that is either a success value or a negated errno, and passes successes through.
 */
#include "common/file_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace common {

namespace {

TEST(MapErrno, EachErrnoHasItsCodeAndTheRestFallBack) {
    // No row has -33 as its own code, so seeing it proves that the fallback was used.
    constexpr int kFallback = -33;
    struct Case {
        int err;
        int code;
    } const cases[] = {
        {0, 0},
        {ENOENT, -2},
        {ENOTDIR, -3},
        {ELOOP, -3},
        {EMFILE, -4},
        {ENFILE, -4},
        {EACCES, -5},
        {EPERM, -5},
        {EISDIR, -5},
        {EEXIST, -5},
        {ENOTEMPTY, -5},
        {EBUSY, -5},
        {ETXTBSY, -5},
        {ENOMEM, -8},
        {ENODEV, -15},
        {ENXIO, -15},
        {EROFS, -19},
        {ESPIPE, -25},
        {ENOSPC, -36},
        {EDQUOT, -36},
        {EFBIG, -36},
        {ENOEXEC, -46},
        {EINVAL, -52},
        {ENAMETOOLONG, -52},
        {EOVERFLOW, -52},
        {EIO, kFallback},
        {EBADF, kFallback},
        {EXDEV, kFallback},
        {EAGAIN, kFallback},
        {ENOTSUP, kFallback},
        {9999, kFallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(MapErrno(c.err, kFallback), c.code);
    }
}

TEST(MapErrno, OsResultsKeepSuccessesAndMapFailures) {
    EXPECT_EQ(MapOsResult(0, -34), 0);
    // This value needs more than 32 bits, so a narrower result type would damage large sizes or
    // offsets.
    EXPECT_EQ(MapOsResult(5000000000LL, -34), 5000000000LL);
    EXPECT_EQ(MapOsResult(-ENOSPC, -34), -36);
    // EIO has no code of its own, so the caller's -34 comes back.
    EXPECT_EQ(MapOsResult(-EIO, -34), -34);
}

}  // namespace

}  // namespace common
