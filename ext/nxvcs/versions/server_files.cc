/*
 * Makes folder chains, reads whole files, and changes a file by writing a new one beside it and
 * renaming that over the target. A ReplacementFile goes from Begin or BeginAt through Write and
 * CopyPrefixOf to Commit, or to Stage and a later PublishStagedFile; both endings pass through
 * Seal. A non-negative fd_ means the object owns an open descriptor, and a non-empty temporary_
 * that it owns that file on disk, so Abort and the destructor remove just what is still owned. The
 * first write error stays in error_ and makes the ending fail.
 */
#include "ext/nxvcs/versions/server_files.h"

#include <atomic>
#include <ctime>
#include <vector>

#include "common/file_errors.h"
#include "common/file_info.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "platform/os/os_dir.h"
#include "platform/os/os_file_replace.h"
#include "platform/os/os_path.h"
#include "platform/os/os_process.h"
#include "platform/os/os_save_files.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {

constexpr uint32_t kWriteBits = 0222;
constexpr int64_t kReadChunk = 1 << 16;
constexpr int32_t kReplacementNameTries = 100;

// Distinguishes the new files one process makes beside the same target.
std::atomic<uint32_t> g_replacement_counter{0};

constexpr int kHostNameSize = 256;
constexpr int64_t kLegacyReplacementSeconds = 3600;

// This machine's name as it goes into the names of new files: without "/" (and "-", which
// separates the name's fields).
std::string ReplacementHost() {
    char host[kHostNameSize];
    if (OsHostName(host, kHostNameSize) != 0) return "localhost";
    std::string name = host;
    // A host called build-01 becomes build_01, so the first dash after the prefix ends the host
    // field.
    for (char& c : name) {
        if (c == '/' || c == '-') c = '_';
    }
    return name.empty() ? "localhost" : name;
}

// "<pid>-<n>" at the start of `name`: the pid, or 0 when the name does not go on like that.
int PidAndCounter(std::string_view name) {
    const size_t dash = name.find('-');
    // At most nine digits are taken, so the pid cannot overflow an int. 12345-7 gives 12345, while
    // 12345- and -7 give 0.
    if (dash == std::string_view::npos || dash == 0 || dash > 9 || dash + 1 >= name.size()) return 0;
    int pid = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    for (size_t i = dash + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
    }
    return pid;
}

// Who made a new file named "<prefix><host>-<pid>-<n>" on `host`, or, as editors before the
// host went into the name did, "<prefix><pid>-<n>" (*legacy set): its pid, 0 for any other name.
int ReplacementOwner(std::string_view name, std::string_view prefix, const std::string& host,
                     bool* legacy) {
    *legacy = false;
    if (name.substr(0, prefix.size()) != prefix) return 0;
    name.remove_prefix(prefix.size());
    // The dash is compared along with the host, so a machine called box does not claim the files
    // of box2.
    if (name.substr(0, host.size()) == host && name.size() > host.size() && name[host.size()] == '-') {
        const int pid = PidAndCounter(name.substr(host.size() + 1));
        // A host made of digits can match an older name by chance: with host 77, the name 77-5
        // leaves only 5, which is no pid and counter. It is then read in the older form and gives
        // pid 77.
        if (pid > 0) return pid;
    }
    *legacy = true;
    return PidAndCounter(name);
}

// Deletes the new files of `folder` that a process of this machine, now gone, left behind. A
// name without a host may come from any machine: it goes only when it has not changed for
// kLegacyReplacementSeconds, far longer than any replacement is open.
void RemoveLeftReplacements(const std::string& folder, const std::string& prefix, const std::string& host) {
    std::vector<OsDirEntry> entries;
    bool legacy = false;
    const auto left = [&](std::string_view name) { return ReplacementOwner(name, prefix, host, &legacy) > 0; };
    OsReadDirectory(folder.empty() ? "." : folder.c_str(), &entries, left);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (const OsDirEntry& entry : entries) {
        // The owner is worked out again because the directory filter left legacy as the last name
        // it saw had set it, not as this entry needs it.
        const int pid = ReplacementOwner(entry.name, prefix, host, &legacy);
        // Files of this very process are spared, since another ReplacementFile may still be
        // writing one beside the same target.
        if (!entry.status.is_regular || pid == OsProcessId() || OsProcessExists(pid)) continue;
        if (legacy && now - entry.status.mtime_seconds < kLegacyReplacementSeconds) continue;
        SaveFiles().Unlink((folder + entry.name).c_str());
    }
}

}  // namespace

int MakeFolderChain(std::string_view folder) {
    std::string path(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Ends the recursion: an empty path needs no folder, and the parents of an existing folder
    // need no look.
    if (path.empty() || IsDirectoryAt(path)) return 0;
    const std::string parent = FolderOf(path);
    if (!parent.empty() && parent != path) {
        const int status = MakeFolderChain(parent);
        if (status != 0) return status;
    }
    const int status = CreateDirectory(path.c_str());
    // Another process may make the same folder between the test above and the creation, so a
    // failure counts only when no folder is there afterwards.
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
    // The layer gives a negated errno, and 2 is ENOENT; callers can thus tell a missing file from
    // one that cannot be opened.
    if (fd < 0) return fd == -2 ? kVcFileNotFound : kVcOpeningFile;
    std::string chunk(static_cast<size_t>(kReadChunk), '\0');
    for (;;) {
        const int64_t got = files.Read(fd, chunk.data(), kReadChunk);
        if (got < 0) {
            files.Close(fd);
            // The part already read is thrown away, so a caller does not take a truncated content
            // for the whole.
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
    // An unfinished replacement is dropped first, so one object can serve several targets in turn
    // without leaving a descriptor or a file behind.
    Abort();
    target_ = target;
    error_ = 0;
    written_ = 0;
    const std::string prefix = "." + NameOf(target) + ".new-";
    const std::string host = ReplacementHost();
    RemoveLeftReplacements(FolderOf(target), prefix, host);
    // For the target a/b.txt on host box in process 42 the first name is a/.b.txt.new-box-42-0.
    // The last number comes from a counter shared by the whole process, and each further try takes
    // the next one.
    const std::string stem = FolderOf(target) + prefix + host + "-" + std::to_string(OsProcessId()) + "-";
    const int fd = OsCreateUnderFreeName(
        [&stem](int32_t) { return stem + std::to_string(g_replacement_counter++); },
        kReplacementNameTries, &temporary_);
    if (fd < 0) return MapErrno(-fd, kVcOpeningFile);
    fd_ = fd;
    return 0;
}

int ReplacementFile::BeginAt(const std::string& target, const std::string& temporary) {
    Abort();
    target_ = target;
    error_ = 0;
    written_ = 0;
    SaveFileLayer& files = SaveFiles();
    const int removed = files.Unlink(temporary.c_str());
    // Nothing to delete (-2) is as good as a deletion. Any other failure stops here, because the
    // exclusive creation below needs the name to be free.
    if (removed != 0 && removed != -2) return MapErrno(-removed, kVcOpeningFile);
    fd_ = files.CreateNew(temporary.c_str());
    if (fd_ < 0) {
        const int error = fd_;
        fd_ = -1;
        return MapErrno(-error, kVcOpeningFile);
    }
    // Set only after the creation succeeded, so that Abort does not delete a file this object did
    // not make.
    temporary_ = temporary;
    return 0;
}

int ReplacementFile::Write(std::string_view bytes) {
    if (fd_ < 0) return kVcWritingFile;
    if (error_ != 0) return error_;
    // A write may take fewer bytes than offered, so the loop goes on with the rest. A result of 0
    // counts as an error, since repeating it might never end.
    while (!bytes.empty()) {
        const int64_t put = SaveFiles().Write(fd_, bytes.data(), static_cast<int64_t>(bytes.size()));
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
    // The size is asked of the open handle, not of the path, so it belongs to the file being
    // copied even if the name is given to another file meanwhile.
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
            if (copied < count) status = kVcReadingFile;  // the source ended early
        }
    }
    files.Close(in);
    return status;
}

int ReplacementFile::Seal(bool read_only) {
    // Without an open new file there is nothing to seal, which covers a Commit or Stage that comes
    // before Begin or for a second time.
    if (fd_ < 0) return kVcWritingFile;
    if (error_ != 0) {
        const int error = error_;
        Abort();
        return error;
    }
    OsFileFacts facts;
    uint32_t mode = OsNewFileMode();
    if (OsQueryFileFacts(target_.c_str(), true, &facts) == 0 && facts.exists) {
        mode = facts.mode | 0200;  // a file kept read-only gets its owner's write bit back
    }
    // A target of mode 0444 arrives here as 0644. With read_only it goes back to 0444; without it
    // the owner can write to the new file.
    if (read_only) mode &= ~kWriteBits;
    const int status = OsSealNewFile(fd_, {.mode = mode});
    // Forgotten whether sealing worked or not, so that a later Abort does not close a descriptor
    // number that may by then belong to another file.
    fd_ = -1;
    if (status != 0) {
        SaveFiles().Unlink(temporary_.c_str());
        temporary_.clear();
        return MapErrno(-status, kVcWritingFile);
    }
    return 0;
}

int ReplacementFile::Commit(bool read_only) {
    int status = Seal(read_only);
    if (status != 0) return status;
    status = PublishStagedFile(temporary_, target_);
    if (status != 0) SaveFiles().Unlink(temporary_.c_str());
    // After the rename the temporary name is no longer this object's, and after a failure the file
    // was just unlinked; either way Abort must find nothing to delete.
    temporary_.clear();
    return status;
}

int ReplacementFile::Stage(bool read_only) {
    const int status = Seal(read_only);
    temporary_.clear();  // the staged file is the caller's now
    return status;
}

void ReplacementFile::Abort() {
    if (fd_ >= 0) SaveFiles().Close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) SaveFiles().Unlink(temporary_.c_str());
    temporary_.clear();
}

int PublishStagedFile(const std::string& staged, const std::string& target) {
    const int status = OsRenameOver(staged, target);
    return status == 0 ? 0 : MapErrno(-status, kVcWritingFile);
}

int ReplaceFileContent(const std::string& path, std::string_view bytes, bool read_only) {
    // When a step fails, the destructor drops the new file and path keeps its old content.
    ReplacementFile file;
    int status = file.Begin(path);
    if (status == 0) status = file.Write(bytes);
    if (status == 0) status = file.Commit(read_only);
    return status;
}

}  // namespace nxvcs
