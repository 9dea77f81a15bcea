#include "ext/nxvcs/versions/semaphore_file.h"

#include <cerrno>
#include <vector>

#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "platform/os/os_dir.h"
#include "platform/os/os_file.h"
#include "platform/os/os_path.h"
#include "platform/os/os_process.h"

using namespace ::platform;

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

// The prefix of the drafts of the semaphore at `path` that processes of this machine make.
std::string DraftPrefix(const std::string& path) {
    return "." + NameOf(path) + ".owner-" + ThisHost() + "-";
}

// The draft of the semaphore at `path` that the process `pid` of this machine makes.
std::string DraftPath(const std::string& path, int pid) {
    return FolderOf(path) + DraftPrefix(path) + std::to_string(pid);
}

// The claim a breaker of the semaphore at `path` holds while it looks and deletes.
std::string ClaimPath(const std::string& path) {
    return FolderOf(path) + "." + NameOf(path) + ".breaker";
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

// What the file at `path` is now: its device, inode and content. False when it cannot be read.
bool JudgeFile(const std::string& path, SemaphoreIdentity* out) {
    OsFileStatus status;
    if (OsStatPath(path.c_str(), &status) != 0 || !status.is_regular) return false;
    if (ReadWholeFileBytes(path, &out->owner) != 0) return false;
    out->device = status.device;
    out->inode = status.inode;
    return true;
}

bool IsSameFile(const std::string& path, const SemaphoreIdentity& judged) {
    SemaphoreIdentity now;
    return JudgeFile(path, &now) && now.device == judged.device && now.inode == judged.inode &&
           now.owner == judged.owner;
}

// Deletes `path` when it is still the file judged; true when it did.
bool DeleteIfSame(const std::string& path, const SemaphoreIdentity& judged) {
    return IsSameFile(path, judged) && OsDeleteFile(path.c_str()) == 0;
}

// Makes the semaphore-like file `path` (the semaphore or a breaker's claim) from this process's
// draft; what was made into *made. 0 or -2039.
int MakeOwnedFile(const std::string& path, SemaphoreIdentity* made) {
    const std::string draft = DraftPath(path, OsProcessId());
    int status = WriteDraft(draft);
    if (status == 0) status = PublishDraft(draft, path);
    if (status == 0 && made != nullptr) {
        OsFileStatus file;
        status = OsStatPath(path.c_str(), &file);
        made->device = file.device;
        made->inode = file.inode;
        made->owner = OwnerLine();
    }
    OsDeleteFile(draft.c_str());
    return status == 0 ? 0 : kVcSemaphoreTimeout;
}

// The claim of a breaker of `path`: 0 when this process holds it now. A claim whose maker is
// gone is deleted (as the file judged) and the turn is given up: the next try makes it afresh.
int TakeBreakerClaim(const std::string& path, SemaphoreIdentity* claim) {
    const std::string claim_path = ClaimPath(path);
    if (MakeOwnedFile(claim_path, claim) == 0) return 0;
    SemaphoreIdentity left;
    int gone_pid = 0;
    if (JudgeFile(claim_path, &left) && OwnerIsGone(left.owner, &gone_pid)) DeleteIfSame(claim_path, left);
    return kVcSemaphoreTimeout;
}

}  // namespace

int AcquireSemaphore(const std::string& path, SemaphoreIdentity* made) {
    if (MakeFolderChain(FolderOf(path)) != 0) return kVcSemaphoreTimeout;
    return MakeOwnedFile(path, made);
}

bool BreakStaleSemaphore(const std::string& path) {
    SemaphoreIdentity judged;
    if (!JudgeFile(path, &judged)) return false;
    int gone_pid = 0;
    if (!OwnerIsGone(judged.owner, &gone_pid)) return false;
    SemaphoreIdentity claim;
    if (TakeBreakerClaim(path, &claim) != 0) return false;
    // Under the claim no other breaker deletes the semaphore, and its owner is gone, so the
    // file looked at here is the one deleted: a live editor's semaphore made after a quicker
    // breaker is another file or names another owner, and stays.
    const bool broken = DeleteIfSame(path, judged);
    // An owner killed between making the semaphore and deleting its draft left the draft too.
    if (broken && gone_pid != 0) OsDeleteFile(DraftPath(path, gone_pid).c_str());
    DeleteIfSame(ClaimPath(path), claim);
    return broken;
}

void RemoveLeftDrafts(const std::string& path) {
    const std::string prefix = DraftPrefix(path);
    const std::string folder = FolderOf(path);
    std::vector<OsDirEntry> entries;
    const auto draft = [&prefix](std::string_view name) { return name.substr(0, prefix.size()) == prefix; };
    OsReadDirectory(folder.empty() ? "." : folder.c_str(), &entries, draft);
    for (const OsDirEntry& entry : entries) {
        const std::string pid_text = entry.name.substr(prefix.size());
        if (pid_text.empty() || pid_text.size() > 9 ||
            pid_text.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const int pid = std::stoi(pid_text);
        if (pid <= 0 || pid == OsProcessId() || OsProcessExists(pid)) continue;
        OsDeleteFile((folder + entry.name).c_str());
    }
}

int TakeSemaphore(const std::string& path, const SemaphoreWait& wait) {
    return TakeSemaphore(path, wait, nullptr);
}

int TakeSemaphore(const std::string& path, const SemaphoreWait& wait, SemaphoreIdentity* made) {
    for (int attempt = 0; attempt < wait.attempts; ++attempt) {
        if (attempt > 0) OsSleepMilliseconds(wait.pause_ms);
        if (AcquireSemaphore(path, made) == 0 ||
            (BreakStaleSemaphore(path) && AcquireSemaphore(path, made) == 0)) {
            RemoveLeftDrafts(path);
            return 0;
        }
    }
    ShowMessageBox(Format("Timed out trying to open semaphore file \"%s\"", path.c_str()));
    return kVcSemaphoreTimeout;
}

void ReleaseSemaphore(const std::string& path, const SemaphoreIdentity& made) {
    DeleteIfSame(path, made);
}

int SemaphoreHold::Take(const std::string& path, const SemaphoreWait& wait) {
    Release();
    const int status = TakeSemaphore(path, wait, &made_);
    if (status == 0) path_ = path;
    return status;
}

void SemaphoreHold::Release() {
    if (!path_.empty()) ReleaseSemaphore(path_, made_);
    path_.clear();
    made_ = SemaphoreIdentity();
}

}  // namespace nxvcs
