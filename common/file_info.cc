/*
 * Turns questions and changes addressed to a file by its name into platform calls, and their
 * results into this system's codes. The platform reports failure as -errno, so a result is negated
 * before MapErrno sees it, together with the fallback that suits the operation. The size and
 * existence queries skip that and fold every failure into -1 or 0. Nothing is kept between calls,
 * so an answer may be out of date once another process acts.
 */
#include "common/file_info.h"

#include <cerrno>
#include <cstring>

#include "common/error_codes.h"
#include "common/file_errors.h"
#include "platform/os/os_process.h"

namespace common {

int32_t FileAttributes(std::string_view name, const OsFileStatus& status) {
    int32_t bits = 0;
    if (status.read_only) bits |= kAttrReadOnly;
    if (name.starts_with('.') && name != "." && name != "..") bits |= kAttrHidden;
    if (status.is_directory) bits |= kAttrDirectory;
    return bits;
}

int FillFileInfo(std::string_view name, const OsFileStatus& status, FileInfoRecord* out) {
    // The terminating zero needs a byte too: a 255-byte name fits the 256-byte array, a 256-byte
    // one is refused before the record is touched.
    if (name.size() >= sizeof(out->name)) return kErrInvalidArgumentValue;
    // A time that does not convert gives empty dates, not an error, so the file still gets its
    // record.
    if (EpochToFileDateTime(status.mtime_seconds, &out->written) != 0) out->written = {};
    out->created = out->written;
    out->accessed = out->written;
    out->size = status.is_directory ? 0 : status.size;
    out->attributes = FileAttributes(name, status);
    std::memcpy(out->name, name.data(), name.size());
    out->name[name.size()] = '\0';
    return 0;
}

int64_t QueryFileSize(const char* name) {
    OsFileStatus status;
    if (OsStatPath(name, &status) != 0) return -1;
    return status.is_directory ? 0 : status.size;
}

int FileExists(const char* name) {
    OsFileStatus status;
    return OsStatPath(name, &status) == 0 ? 1 : 0;
}

int GetFileDateTime(const char* name, FileDateTime* out) {
    OsFileStatus status;
    int rc = OsStatPath(name, &status);
    if (rc != 0) return MapErrno(-rc, kErrFileNotFound);
    return EpochToFileDateTime(status.mtime_seconds, out);
}

int SetFileDateTime(const char* name, const FileDateTime& when) {
    int64_t seconds;
    // Converted first, so that a date with no epoch value leaves the file untouched.
    if (FileDateTimeToEpoch(when, &seconds) != 0) return kErrInvalidArgumentValue;
    return MapErrno(-OsSetModificationTime(name, seconds), kErrWritingFile);
}

int SetPathAttributes(const char* name, int32_t attributes) {
    return MapErrno(-OsSetReadOnly(name, (attributes & kAttrReadOnly) != 0), kErrWritingFile);
}

int DeleteFileName(const char* name) {
    return MapErrno(-OsDeleteFile(name), kErrFileNotFound);
}

int RenamePath(const char* new_name, const char* old_name) {
    return MapErrno(-OsRename(old_name, new_name, false), kErrPathNotFound);
}

int CreateDirectory(const char* name) {
    int rc = OsMakeDirectory(name);
    if (rc == -EEXIST) return kErrAccessDenied;
    // A permission error does not tell whether the name is taken, so a second lookup decides
    // between the two codes.
    if (rc == -EACCES || rc == -EPERM)
        return FileExists(name) ? kErrAccessDenied : kErrCreatingDirectoryEntry;
    return MapErrno(-rc, kErrCreatingDirectoryEntry);
}

int mygetpid() {
    return OsProcessId();
}

}  // namespace common
