/*
 * Takes a save from a fresh temporary file to its final name, with the file operations going
 * through the layer SaveFiles() returns. OsCreateSaveTempFile hands out a descriptor, the caller
 * writes to it, and OsSealNewFile or OsFinishTempFile uses it up; only then should OsRenameOver or
 * OsRenameAsNew move the name. No function here deletes the temporary file after a failure, so its
 * path still matters to the caller.
 */
#include "platform/os/os_file_replace.h"

#include <cerrno>

namespace platform {

std::string OsDirectoryOf(std::string_view path) {
    // Cuts at the last slash: "/a/b" gives "/a", "/b" gives "/" and "b" gives ".".
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

int OsCreateUnderFreeName(const std::function<std::string(int32_t)>& name_for, int32_t tries,
                          std::string* path) {
    // With `tries` at zero or below no name is tried, and this is the answer.
    int last = -EEXIST;
    for (int32_t n = 0; n < tries; ++n) {
        std::string name = name_for(n);
        const int fd = SaveFiles().CreateNew(name.c_str());
        if (fd >= 0) {
            *path = std::move(name);
            return fd;
        }
        last = fd;
        if (fd != -EEXIST) break;
    }
    return last;
}

int OsCreateSaveTempFile(std::string_view directory, std::string* path, OsTempFileClaim* claim) {
    std::string base(directory);
    if (base.empty() || base.back() != '/') base += '/';
    base += kSaveTempPrefix;
    const int fd = OsCreateUnderFreeName(
        [&base](int32_t n) { return base + std::to_string(n); }, kSaveTempNumbers, path);
    if (fd >= 0) claim->Claim(fd, *path);
    return fd;
}

uint32_t OsNewFileMode() {
    // A umask of 022 gives 0644.
    return 0666u & ~OsCurrentUmask();
}

uint32_t OsModeFor(const OsFileFacts& like) {
    return like.exists ? like.mode : OsNewFileMode();
}

int OsSealNewFile(int fd, const OsSealOptions& how, OsReplaceStep* step) {
    SaveFileLayer& files = SaveFiles();
    OsReplaceStep failed = OsReplaceStep::kNone;
    int rc = files.SetMode(fd, how.mode);
    if (rc != 0 && !how.mode_required) rc = 0;
    if (rc != 0) failed = OsReplaceStep::kMode;
    // The owner is kept where permitted; the mode is kept either way, and a file of one's own
    // is what a write by that user makes.
    if (rc == 0 && how.keep_owner) files.SetOwner(fd, how.uid, how.gid);
    if (rc == 0) {
        rc = files.Sync(fd);
        if (rc != 0) failed = OsReplaceStep::kSync;
    }
    // Runs after a failed step too, since the descriptor must not outlive this call. A close error
    // is reported only when nothing failed before it, so the first failure keeps its code and
    // step.
    const int closed = files.Close(fd);
    if (rc == 0 && closed != 0) {
        rc = closed;
        failed = OsReplaceStep::kClose;
    }
    if (step != nullptr) *step = failed;
    return rc;
}

int OsFinishTempFile(int fd, const OsFileFacts& like) {
    return OsSealNewFile(fd, {.mode = OsModeFor(like),
                              .keep_owner = like.exists,
                              .uid = like.uid,
                              .gid = like.gid});
}

int OsRenameOver(const std::string& temp, const std::string& target, bool sync_directory) {
    SaveFileLayer& files = SaveFiles();
    if (int rc = files.Rename(temp.c_str(), target.c_str()); rc != 0) return rc;
    if (sync_directory) files.SyncDirectory(OsDirectoryOf(target).c_str());
    return 0;
}

int OsRenameAsNew(const std::string& temp, const std::string& target) {
    SaveFileLayer& files = SaveFiles();
    if (int rc = files.RenameNoReplace(temp.c_str(), target.c_str()); rc != 0) return rc;
    files.SyncDirectory(OsDirectoryOf(target).c_str());
    return 0;
}

bool OsRenameRefusedHere(int errno_result) {
    // Takes the negative result as the renames return it, so -EXDEV matches EXDEV; 0 and positive
    // values answer false.
    switch (-errno_result) {
        case EXDEV:
        case EBUSY:
        case EPERM:
        case EACCES:
        case EROFS: return true;
        default: return false;
    }
}

}  // namespace platform
