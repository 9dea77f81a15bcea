/*
 * Replaces a file by writing a temporary one in the target's directory and renaming it over the
 * target, so the old contents stay in place until the rename. The order is Open, any number of
 * Writes, optionally Seal, then Commit. The descriptor, temporary name, claim and first error are
 * shared by these steps, and Discard is the one cleanup they all fall back on.
 */
#include "common/file_replace.h"

#include <cerrno>
#include <climits>

#include "common/dir_paths.h"
#include "common/error_codes.h"
#include "common/file_errors.h"

namespace common {

int32_t LayerError(int64_t result, int32_t fallback) {
    return result >= 0 ? 0 : MapErrno(int(-result), fallback);
}

int32_t CreateTempFileIn(std::string_view directory, std::string* path, OsTempFileClaim* claim) {
    const int fd = OsCreateSaveTempFile(directory, path, claim);
    return fd >= 0 ? fd : LayerError(fd, kErrWritingFile);
}

int32_t WriteAllThrough(int fd, const void* bytes, int64_t count) {
    // An empty write is done without a call to the layer.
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
    // The path reached through the links is made absolute again, and the caller's string is set
    // only once everything has succeeded.
    if (int rc = MakeAbsolutePath(absolute, sizeof absolute, followed); rc != 0) return rc;
    *out = absolute;
    return 0;
}

int32_t FinishTempFile(int fd, const OsFileFacts& like) {
    return LayerError(OsFinishTempFile(fd, like), kErrWritingFile);
}

int32_t FileReplacement::Open(std::string_view name) {
    // Drops an unfinished replacement, so one object can serve for several files in turn.
    Discard();
    int32_t rc = ResolveWriteTarget(name, &target_);
    if (rc < 0) return rc;
    if (OsQueryFileFacts(target_.c_str(), true, &facts_) < 0) facts_ = OsFileFacts{};
    // A file this user may not write is not replaced either, though its folder would allow it.
    if (facts_.exists && !facts_.writable)
        return LayerError(-(facts_.write_refusal != 0 ? facts_.write_refusal : EACCES), kErrAccessDenied);
    if (facts_.exists && !facts_.is_regular) return kErrAccessDenied;
    // A rename cannot cross file systems, so the temporary file has to be in the target's own
    // directory.
    rc = CreateTempFileIn(OsDirectoryOf(target_), &temp_, &claim_);
    if (rc < 0) {
        temp_.clear();
        return rc;
    }
    fd_ = rc;
    write_back_ = WriteBackPacer(fd_);
    error_ = 0;
    sealed_ = false;
    return 0;
}

int32_t FileReplacement::Write(const void* bytes, int64_t count) {
    // Writing with no open file becomes the kept error, so the caller may check just the last
    // step.
    if (error_ == 0 && fd_ < 0) error_ = kErrWritingFile;
    if (error_ == 0) error_ = WriteAllThrough(fd_, bytes, count);
    if (error_ == 0) write_back_.Wrote(count);
    return error_;
}

int32_t FileReplacement::Seal() {
    if (sealed_) return 0;
    if (error_ == 0 && fd_ < 0) error_ = kErrWritingFile;
    if (error_ == 0) {
        error_ = FinishTempFile(fd_, facts_);
        // FinishTempFile closes the descriptor even when it fails. Forgetting it here keeps
        // Discard from closing a number that may by then belong to another file.
        fd_ = -1;
    }
    if (error_ != 0) {
        // Discard leaves error_ alone, so the code is still there to return.
        Discard();
        return error_;
    }
    sealed_ = true;
    return 0;
}

int32_t FileReplacement::Commit() {
    const int32_t sealed = Seal();
    if (sealed != 0) return sealed;
    const int renamed = OsRenameOver(temp_, target_);
    if (renamed < 0) {
        const int32_t rc = LayerError(renamed, kErrWritingFile);
        Discard();
        return rc;
    }
    // The temporary name no longer refers to this file after the rename; clearing it keeps the
    // destructor from unlinking it. A second Commit without a new Open fails with kErrWritingFile.
    temp_.clear();
    claim_.Release();
    sealed_ = false;
    return 0;
}

void FileReplacement::Discard() {
    if (fd_ >= 0) SaveFiles().Close(fd_);
    fd_ = -1;
    if (!temp_.empty()) SaveFiles().Unlink(temp_.c_str());
    temp_.clear();
    claim_.Release();
    sealed_ = false;
}

int32_t ReplaceFileContents(std::string_view name, std::string_view bytes) {
    // On an early failure the destructor removes the temporary file.
    FileReplacement file;
    int32_t rc = file.Open(name);
    if (rc == 0) rc = file.Write(bytes);
    if (rc == 0) rc = file.Commit();
    return rc;
}

}  // namespace common
