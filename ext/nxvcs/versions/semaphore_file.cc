#include "ext/nxvcs/versions/semaphore_file.h"

#include <cerrno>

#include "common/file_info.h"
#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "platform/os/os_file.h"
#include "platform/os/os_path.h"
#include "platform/os/os_process.h"

namespace nxvcs {
namespace {

constexpr int kHostNameSize = 256;

std::string ThisHost() {
    char host[kHostNameSize];
    if (OsHostName(host, kHostNameSize) != 0) return "localhost";
    return host;
}

std::string OwnerLine() {
    return std::to_string(OsProcessId()) + " " + ThisHost() + "\n";
}

// Whether the owner line `content` names no owner, or a process of this machine that is gone
// (its id into *gone_pid; 0 otherwise).
bool OwnerIsGone(const std::string& content, int* gone_pid) {
    *gone_pid = 0;
    const size_t blank = content.find(' ');
    const size_t end = content.find('\n');
    int64_t pid = 0;
    bool readable = blank != std::string::npos && blank > 0 && end != std::string::npos &&
                    end > blank + 1 && blank <= 10;
    for (size_t i = 0; readable && i < blank; ++i) {
        if (content[i] < '0' || content[i] > '9') readable = false;
        else pid = pid * 10 + (content[i] - '0');
    }
    if (!readable || pid <= 0 || pid > INT32_MAX) return true;
    if (content.substr(blank + 1, end - blank - 1) != ThisHost()) return false;
    if (OsProcessExists(static_cast<int>(pid))) return false;
    *gone_pid = static_cast<int>(pid);
    return true;
}

// The draft of the semaphore at `path` that the process `pid` of this machine makes.
std::string DraftPath(const std::string& path, int pid) {
    return FolderOf(path) + "." + NameOf(path) + ".owner-" + ThisHost() + "-" + std::to_string(pid);
}

// The draft of this process with the owner line: 0 or -errno. A draft an earlier process of
// this id left goes first; the new one is made exclusively, so no link planted there is followed.
int WriteDraft(const std::string& draft) {
    OsDeleteFile(draft.c_str());
    const int fd = OsOpenFile(draft.c_str(), {OsAccess::kWrite, OsDisposition::kCreateNew, OsShare::kDenyNone});
    if (fd < 0) return fd;
    const std::string owner = OwnerLine();
    const int64_t written = OsWrite(fd, owner.data(), static_cast<int64_t>(owner.size()));
    const int closed = OsClose(fd);
    if (written != static_cast<int64_t>(owner.size())) return -EIO;
    return closed;
}

bool SameFile(const std::string& one, const std::string& other) {
    OsFileStatus a, b;
    return OsStatPath(one.c_str(), &a) == 0 && OsStatPath(other.c_str(), &b) == 0 &&
           a.device == b.device && a.inode == b.inode;
}

// Gives the draft the semaphore's name unless that name exists: 0 or -errno.
int PublishDraft(const std::string& draft, const std::string& path) {
    int status = OsLink(draft.c_str(), path.c_str());
    if (status == -EPERM || status == -EOPNOTSUPP) return OsRename(draft.c_str(), path.c_str(), false);
    // A network file system may report a link as failed whose answer was lost.
    if (status != 0 && status != -EEXIST && SameFile(draft, path)) status = 0;
    return status;
}

}  // namespace

int AcquireSemaphore(const std::string& path) {
    if (MakeFolderChain(FolderOf(path)) != 0) return kVcSemaphoreTimeout;
    const std::string draft = DraftPath(path, OsProcessId());
    int status = WriteDraft(draft);
    if (status == 0) status = PublishDraft(draft, path);
    OsDeleteFile(draft.c_str());
    return status == 0 ? 0 : kVcSemaphoreTimeout;
}

bool BreakStaleSemaphore(const std::string& path) {
    OsFileStatus status;
    if (OsStatPath(path.c_str(), &status) != 0 || !status.is_regular) return false;
    std::string content;
    if (ReadWholeFileBytes(path, &content) != 0) return false;
    int gone_pid = 0;
    if (!OwnerIsGone(content, &gone_pid)) return false;
    // Moved aside first, so that a semaphore made afresh by a live editor after the check is
    // never the one deleted: what was moved is deleted only when it is still the stale one.
    const std::string aside = path + ".stale-" + std::to_string(OsProcessId());
    if (OsRename(path.c_str(), aside.c_str(), true) != 0) return false;
    std::string moved;
    OsFileStatus moved_status;
    const bool same = ReadWholeFileBytes(aside, &moved) == 0 && moved == content &&
                      OsStatPath(aside.c_str(), &moved_status) == 0 &&
                      moved_status.inode == status.inode && moved_status.device == status.device;
    if (!same && OsRename(aside.c_str(), path.c_str(), false) == 0) return false;
    OsDeleteFile(aside.c_str());
    // An owner killed between making the semaphore and deleting its draft left the draft too.
    if (same && gone_pid != 0) OsDeleteFile(DraftPath(path, gone_pid).c_str());
    return same;
}

int TakeSemaphore(const std::string& path, const SemaphoreWait& wait) {
    for (int attempt = 0; attempt < wait.attempts; ++attempt) {
        if (attempt > 0) OsSleepMilliseconds(wait.pause_ms);
        if (AcquireSemaphore(path) == 0) return 0;
        if (BreakStaleSemaphore(path) && AcquireSemaphore(path) == 0) return 0;
    }
    ShowMessageBox(Format("Timed out trying to open semaphore file \"%s\"", path.c_str()));
    return kVcSemaphoreTimeout;
}

void ReleaseSemaphore(const std::string& path) {
    DeleteFileName(path.c_str());
}

int SemaphoreHold::Take(const std::string& path, const SemaphoreWait& wait) {
    Release();
    const int status = TakeSemaphore(path, wait);
    if (status == 0) path_ = path;
    return status;
}

void SemaphoreHold::Release() {
    if (!path_.empty()) ReleaseSemaphore(path_);
    path_.clear();
}

}  // namespace nxvcs
