/*
 * Makes folder chains, reads whole files and replaces files so that a reader of the target sees
 * either the old content or the complete new one. A ReplacementFile goes through Begin, then Write
 * or CopyPrefixOf as often as needed, then Commit or Abort; the bytes gather in a temporary file
 * that Commit renames over the target. Failures of the file layer come back as negative errno
 * values and are turned into kVc codes.
 */
#include "ext/nxvcs/server_files.h"

#include <atomic>

#include "common/file_errors.h"
#include "common/file_info.h"
#include "ext/nxvcs/server_paths.h"
#include "ext/nxvcs/vc_codes.h"
#include "platform/os/os_path.h"
#include "platform/os/os_process.h"
#include "platform/os/os_save_files.h"

namespace nxvcs {
namespace {

constexpr uint32_t kWriteBits = 0222;
constexpr uint32_t kNewFileMode = 0666;
constexpr int64_t kReadChunk = 1 << 16;

// Distinguishes the new files one process makes beside the same target.
std::atomic<uint32_t> g_replacement_counter{0};

}  // namespace

int MakeFolderChain(std::string_view folder) {
    std::string path(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty() || IsDirectoryAt(path)) return 0;
    const std::string parent = FolderOf(path);
    // The recursion makes the outermost folder first and ends at an existing directory, an empty
    // parent or a path that is its own parent.
    if (!parent.empty() && parent != path) {
        const int status = MakeFolderChain(parent);
        if (status != 0) return status;
    }
    const int status = CreateDirectory(path.c_str());
    // Another process may have made the folder since the test above; its being there now counts as
    // success.
    if (status != 0 && !IsDirectoryAt(path)) return status;
    return 0;
}

bool FileExistsAt(const std::string& path) {
    return FileExists(path.c_str()) != 0;
}

bool IsDirectoryAt(const std::string& path) {
    OsFileStatus status;
    return OsStatPath(path.c_str(), &status) == 0 && status.is_directory;
}

int SetReadOnly(const std::string& path, bool read_only) {
    return SetPathAttributes(path.c_str(), read_only ? kAttrReadOnly : 0);
}

int ReadWholeFileBytes(const std::string& path, std::string* out) {
    out->clear();
    SaveFileLayer& files = SaveFiles();
    const int fd = files.OpenRead(path.c_str());
    // -2 is the negated ENOENT; other open failures are not reported as a missing file.
    if (fd < 0) return fd == -2 ? kVcFileNotFound : kVcOpeningFile;
    std::string chunk(static_cast<size_t>(kReadChunk), '\0');
    for (;;) {
        const int64_t got = files.Read(fd, chunk.data(), kReadChunk);
        if (got < 0) {
            files.Close(fd);
            out->clear();
            return kVcReadingFile;
        }
        if (got == 0) break;
        out->append(chunk.data(), static_cast<size_t>(got));
    }
    files.Close(fd);
    return 0;
}

int ReplacementFile::Begin(const std::string& target) {
    Abort();
    target_ = target;
    error_ = 0;
    written_ = 0;
    // The temporary file lies in the target's folder, so the rename stays within one file system.
    // For a.c, process 71 and counter 0 its name is .a.c.new-71-0.
    const std::string stem = FolderOf(target) + "." + NameOf(target) + ".new-" +
                             std::to_string(OsProcessId()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = stem + std::to_string(g_replacement_counter++);
        fd_ = SaveFiles().CreateNew(temporary_.c_str());
        if (fd_ >= 0) return 0;
        if (fd_ != -17) break;  // only a name already in use is worth another try
    }
    const int error = fd_;
    fd_ = -1;
    temporary_.clear();
    return MapErrno(-error, kVcOpeningFile);
}

int ReplacementFile::Write(std::string_view bytes) {
    if (fd_ < 0) return kVcWritingFile;
    // The first write failure sticks: later writes return it and Commit refuses to replace the
    // target.
    if (error_ != 0) return error_;
    while (!bytes.empty()) {
        const int64_t put = SaveFiles().Write(fd_, bytes.data(), static_cast<int64_t>(bytes.size()));
        // A short write goes round again with the rest; 0 counts as failure, or the loop would
        // never end.
        if (put <= 0) {
            error_ = kVcWritingFile;
            return error_;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
        written_ += put;
    }
    return 0;
}

int ReplacementFile::CopyPrefixOf(const std::string& source, int64_t count) {
    if (fd_ < 0) return kVcWritingFile;
    if (error_ != 0) return error_;
    SaveFileLayer& files = SaveFiles();
    const int in = files.OpenRead(source.c_str());
    if (in < 0) return kVcOpeningFile;
    int status = 0;
    // A negative count asks for the whole source, by its size at this moment.
    if (count < 0) {
        OsFileFacts facts;
        status = OsQueryHandleFacts(in, &facts) == 0 ? 0 : kVcReadingFile;
        count = facts.size;
    }
    if (status == 0) {
        const int64_t copied = files.CopyFrom(fd_, in, 0, count);
        if (copied < 0) {
            error_ = kVcWritingFile;
            status = error_;
        } else {
            written_ += copied;
            // error_ stays clear here, so a caller must heed this status itself before it calls
            // Commit.
            if (copied < count) status = kVcReadingFile;  // the source ended early
        }
    }
    files.Close(in);
    return status;
}

int ReplacementFile::Commit(bool read_only) {
    if (fd_ < 0) return kVcWritingFile;
    if (error_ != 0) {
        const int error = error_;
        Abort();
        return error;
    }
    SaveFileLayer& files = SaveFiles();
    OsFileFacts facts;
    // With umask 022 a new file gets 0644, or 0444 when read_only. An existing target keeps its
    // own mode: 0444 becomes 0644, and 0444 again when read_only.
    uint32_t mode = kNewFileMode & ~OsCurrentUmask();
    if (OsQueryFileFacts(target_.c_str(), true, &facts) == 0 && facts.exists) {
        mode = facts.mode | 0200;  // a file kept read-only gets its owner's write bit back
    }
    if (read_only) mode &= ~kWriteBits;
    int status = files.SetMode(fd_, mode);
    // The content is synced before the rename, so that after a crash the target's name does not
    // lead to data that never reached the device.
    if (status == 0) status = files.Sync(fd_);
    const int closed = files.Close(fd_);
    fd_ = -1;
    if (status == 0) status = closed;
    if (status == 0) status = files.Rename(temporary_.c_str(), target_.c_str());
    if (status != 0) {
        files.Unlink(temporary_.c_str());
        temporary_.clear();
        return MapErrno(-status, kVcWritingFile);
    }
    temporary_.clear();
    std::string folder = FolderOf(target_);
    // Syncing the folder makes the rename itself durable. Its result is not reported, as the new
    // content is already in place.
    files.SyncDirectory(folder.empty() ? "." : folder.c_str());
    return 0;
}

void ReplacementFile::Abort() {
    if (fd_ >= 0) SaveFiles().Close(fd_);
    fd_ = -1;
    // After a Commit the name is empty, so a later Abort deletes nothing.
    if (!temporary_.empty()) SaveFiles().Unlink(temporary_.c_str());
    temporary_.clear();
}

int ReplaceFileContent(const std::string& path, std::string_view bytes, bool read_only) {
    ReplacementFile file;
    int status = file.Begin(path);
    if (status == 0) status = file.Write(bytes);
    if (status == 0) status = file.Commit(read_only);
    return status;
}

}  // namespace nxvcs
