/*
 * Checks the arguments of handle-based file calls, passes them to the platform, and turns -errno
 * results into the system's codes while letting counts and handles through unchanged. There is no
 * buffer and no state here: the position used by plain reads, writes and seeks belongs to the
 * handle, and the calls that take an offset leave it alone. A short write is not an error at the
 * lowest level; WriteAll and WritePiecesAt turn it into one.
 */
#include "common/file_io.h"

#include <algorithm>
#include <cerrno>

#include "common/error_codes.h"
#include "common/file_errors.h"
#include "platform/os/os_file.h"
#include "platform/os/os_path.h"

namespace common {

namespace {

// The row number is the open type that callers pass, so rows must keep their order and new ones go
// at the end.
constexpr OsOpenSpec kOpenTypes[] = {
    {OsAccess::kRead, OsDisposition::kOpenExisting, OsShare::kDenyWrite},
    {OsAccess::kWrite, OsDisposition::kReplaceOrCreate, OsShare::kDenyWrite},
    {OsAccess::kReadWrite, OsDisposition::kReplaceOrCreate, OsShare::kDenyWrite},
    {OsAccess::kReadWrite, OsDisposition::kOpenExisting, OsShare::kDenyWrite},
    {OsAccess::kRead, OsDisposition::kOpenExisting, OsShare::kDenyNone},
    {OsAccess::kReadWrite, OsDisposition::kCreateNew, OsShare::kDenyWrite},
};
constexpr int kOpenTypeCount = int(sizeof(kOpenTypes) / sizeof(kOpenTypes[0]));
// Stops the build when a row is added without its enumerator or the reverse; it compares the
// count, not the order.
static_assert(kOpenTypeCount == kCreateNewReadWriteDenyWrite + 1);

}  // namespace

int NXFILEOPEN(const char* name, int type) {
    if (type < 0 || type >= kOpenTypeCount) return kErrInvalidArgumentValue;
    int fd = OsOpenFile(name, kOpenTypes[type]);
    if (fd >= 0) return fd;
    if (fd == -EACCES) {
        // Denied: say "cannot create" when the file is not there, "access denied" when it is.
        OsFileStatus status;
        return OsStatPath(name, &status) == 0 ? kErrAccessDenied : kErrCreatingDirectoryEntry;
    }
    return MapErrno(-fd, kErrOpeningFile);
}

int NXFILECLOSE(int handle) {
    return int(MapOsResult(OsClose(handle), kErrClosingFile));
}

int NXFILEFLUSH(int handle) {
    return 0;
}

int32_t NXFILEREAD(int handle, void* buffer, int32_t count) {
    if (count < 0) return kErrInvalidArgumentValue;
    return int32_t(MapOsResult(OsRead(handle, buffer, count), kErrReadingFile));
}

int32_t ReadFileAt(int handle, void* buffer, int32_t count, int64_t offset) {
    if (count < 0 || offset < 0) return kErrInvalidArgumentValue;
    return int32_t(MapOsResult(OsReadAt(handle, buffer, count, offset), kErrReadingFile));
}

int32_t NXFILEWRITE(int handle, const void* bytes, int32_t count) {
    if (count < 0) return kErrInvalidArgumentValue;
    return int32_t(MapOsResult(OsWrite(handle, bytes, count), kErrWritingFile));
}

int WriteAll(int handle, const void* bytes, int32_t count) {
    int32_t written = NXFILEWRITE(handle, bytes, count);
    // A negative result already is a system code and must not be mapped again.
    if (written < 0) return written;
    return written < count ? kErrInsufficientDiskSpace : 0;
}

int32_t WriteFileAt(int handle, const void* bytes, int32_t count, int64_t offset) {
    if (count < 0 || offset < 0) return kErrInvalidArgumentValue;
    return int32_t(MapOsResult(OsWriteAt(handle, bytes, count, offset), kErrWritingFile));
}

int WritePiecesAt(int handle, const FilePiece* pieces, int count, int64_t offset) {
    if (count < 0 || offset < 0) return kErrInvalidArgumentValue;
    // Every count is checked before the first write, so a bad piece late in the list leaves the
    // file unchanged.
    for (int i = 0; i < count; ++i)
        if (pieces[i].count < 0) return kErrInvalidArgumentValue;
    // In groups, so that no call needs the heap.
    constexpr int kGroup = 64;
    // For example, 150 pieces go out as groups of 64, 64 and 22. A failure in a later group leaves
    // the earlier groups in the file.
    for (int first = 0; first < count; first += kGroup) {
        OsPiece group[kGroup];
        int n = std::min(kGroup, count - first);
        // Summed in 64 bits, since 64 counts of up to 2^31-1 overflow 32.
        int64_t total = 0;
        for (int i = 0; i < n; ++i) {
            const FilePiece& piece = pieces[first + i];
            group[i] = {piece.bytes, piece.count};
            total += piece.count;
        }
        int64_t written = OsWritePiecesAt(handle, group, n, offset);
        if (written < 0) return int(MapOsResult(written, kErrWritingFile));
        if (written < total) return kErrInsufficientDiskSpace;
        // The handle's position does not move, so the next group's place has to be computed here.
        offset += total;
    }
    return 0;
}

int64_t NXFILESEEK(int handle, int64_t offset, int method) {
    int64_t pos = OsSeek(handle, offset, method);
    // The errno is dropped: a bad method or offset gives the same code as a device error.
    return pos >= 0 ? pos : kErrReadingFile;
}

int SyncFileData(int handle) {
    return int(MapOsResult(OsSyncData(handle), kErrWritingFile));
}

}  // namespace common
