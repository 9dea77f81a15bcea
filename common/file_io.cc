#include "common/file_io.h"

#include <cerrno>

#include "common/file_errors.h"
#include "platform/os/os_file.h"
#include "platform/os/os_path.h"

namespace {

constexpr OsOpenSpec kOpenTypes[] = {
    {OsAccess::kRead, OsDisposition::kOpenExisting, OsShare::kDenyWrite},
    {OsAccess::kWrite, OsDisposition::kReplaceOrCreate, OsShare::kDenyWrite},
    {OsAccess::kReadWrite, OsDisposition::kReplaceOrCreate, OsShare::kDenyWrite},
    {OsAccess::kReadWrite, OsDisposition::kOpenExisting, OsShare::kDenyWrite},
    {OsAccess::kRead, OsDisposition::kOpenExisting, OsShare::kDenyNone},
    {OsAccess::kReadWrite, OsDisposition::kCreateNew, OsShare::kDenyWrite},
};
constexpr int kOpenTypeCount = int(sizeof(kOpenTypes) / sizeof(kOpenTypes[0]));
static_assert(kOpenTypeCount == 6);

constexpr int kErrorOpening = -32;   // Error opening file
constexpr int kErrorReading = -33;   // Error reading file
constexpr int kErrorWriting = -34;   // Error writing file
constexpr int kErrorClosing = -35;   // Error closing file
constexpr int kDiskFull = -36;       // Insufficient disk space
constexpr int kErrorCreating = -38;  // Error creating directory entry
constexpr int kInvalidArgument = -52;

}  // namespace

int NXFILEOPEN(const char* name, int type) {
    if (type < 0 || type >= kOpenTypeCount) return kInvalidArgument;
    int fd = OsOpenFile(name, kOpenTypes[type]);
    if (fd >= 0) return fd;
    if (fd == -EACCES) {
        // Denied: say "cannot create" when the file is not there, "access denied" when it is.
        OsFileStatus status;
        return OsStatPath(name, &status) == 0 ? -5 /* Access denied */ : kErrorCreating;
    }
    return MapErrno(-fd, kErrorOpening);
}

int NXFILECLOSE(int handle) { return int(MapOsResult(OsClose(handle), kErrorClosing)); }

int NXFILEFLUSH(int handle) { return 0; }

int32_t NXFILEREAD(int handle, void* buffer, int32_t count) {
    if (count < 0) return kInvalidArgument;
    return int32_t(MapOsResult(OsRead(handle, buffer, count), kErrorReading));
}

int32_t NXFILEWRITE(int handle, const void* bytes, int32_t count) {
    if (count < 0) return kInvalidArgument;
    return int32_t(MapOsResult(OsWrite(handle, bytes, count), kErrorWriting));
}

int WriteAll(int handle, const void* bytes, int32_t count) {
    int32_t written = NXFILEWRITE(handle, bytes, count);
    if (written < 0) return written;
    return written < count ? kDiskFull : 0;
}

int64_t NXFILESEEK(int handle, int64_t offset, int method) {
    int64_t pos = OsSeek(handle, offset, method);
    return pos >= 0 ? pos : kErrorReading;
}

int TruncateFileHere(int handle) {
    int64_t pos = OsSeek(handle, 0, 1);
    if (pos < 0) return MapErrno(int(-pos), kErrorWriting);
    return int(MapOsResult(OsTruncate(handle, pos), kErrorWriting));
}
