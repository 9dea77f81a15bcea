/*
 * Records, in a small note per temporary file, which process is using it, and removes what dead
 * processes left. The note's name carries the process id, device and inode, its content the path:
 * the clean-up finds the file by the path and checks it by the numbers. An OsTempFileClaim holds
 * at most one note, and a failure to write one is silent.
 */
#include "platform/os/os_temp_claim.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/os/os_dir.h"
#include "platform/os/os_file.h"
#include "platform/os/os_private_file.h"
#include "platform/os/os_process.h"

namespace platform {

namespace {

// from_chars skips no spaces and reports a number too large for T as an error; on failure `rest`
// stays where it was.
template <typename T>
bool ReadNumber(std::string_view* rest, T* out) {
    const auto [ptr, ec] = std::from_chars(rest->data(), rest->data() + rest->size(), *out);
    if (ec != std::errc() || ptr == rest->data()) return false;
    rest->remove_prefix(size_t(ptr - rest->data()));
    return true;
}

// The clean-up runs in a later process whose working directory may differ, so a relative path
// would lead it astray.
std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return path;
    return std::string(cwd) + "/" + path;
}

// Written past the file layer's fault shim on purpose: a claim is not part of the work a test
// fails call by call.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        // write may take only part of the text; the loop goes on with the rest.
        text.remove_prefix(size_t(put));
    }
    return true;
}

// The path a claim holds (its one line), or empty.
std::string ReadClaimedPath(const std::string& claim) {
    const int fd = open(claim.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[PATH_MAX + 1];
    const int64_t got = OsRead(fd, buffer, sizeof buffer);
    close(fd);
    // The final newline shows that the claim was written whole: a text cut short yields an empty
    // path, as do a failed read and a lone newline.
    if (got <= 1 || buffer[got - 1] != '\n') return {};
    return std::string(buffer, size_t(got - 1));
}

}  // namespace

bool ParseProcessFileName(std::string_view name, std::string_view prefix, ProcessFileName* out) {
    if (name.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = name.substr(prefix.size());
    auto dot = [&rest] {
        if (rest.empty() || rest.front() != '.') return false;
        rest.remove_prefix(1);
        return true;
    };
    // Each step eats its part from the left: "$nrvtc.812.2049.77" gives 812, 2049 and 77, while
    // "$nrvtc.812.2049.77x" fails on the leftover. After a failure `out` may be partly filled.
    return ReadNumber(&rest, &out->pid) && dot() && ReadNumber(&rest, &out->device) && dot() &&
           ReadNumber(&rest, &out->inode) && rest.empty();
}

void OsTempFileClaim::Claim(int fd, const std::string& path) {
    Release();
    struct stat st;
    std::string dir;
    if (fstat(fd, &st) != 0 || OsPrivateTempDirectory(&dir) != 0) return;
    std::string claim = dir + "/" + kTempClaimPrefix + std::to_string(OsProcessId()) + "." +
                        std::to_string(st.st_dev) + "." + std::to_string(st.st_ino);
    const int out = OsCreatePrivateFile(claim.c_str());
    if (out < 0) return;
    const bool written = WriteAll(out, AbsolutePath(path) + "\n");
    close(out);
    if (!written) {
        unlink(claim.c_str());
        return;
    }
    // Kept only once the note is complete, so Release never has a half-written one to remove.
    claim_path_ = std::move(claim);
}

void OsTempFileClaim::Release() {
    if (claim_path_.empty()) return;
    unlink(claim_path_.c_str());
    claim_path_.clear();
}

int RemoveTempFilesOfGoneProcesses(const std::string& directory) {
    std::vector<OsDirEntry> entries;
    const std::string_view prefix(kTempClaimPrefix);
    OsReadDirectory(directory.c_str(), &entries, [&](std::string_view name) {
        return name.substr(0, prefix.size()) == prefix;
    });
    int removed = 0;
    for (const OsDirEntry& e : entries) {
        ProcessFileName claimed;
        if (!e.status.is_regular || !ParseProcessFileName(e.name, kTempClaimPrefix, &claimed))
            continue;
        // A claim in this process's own name is from an earlier process of the same id: at
        // start this one has claimed nothing yet.
        if (claimed.pid != OsProcessId() && OsProcessExists(claimed.pid)) continue;
        const std::string claim = directory + "/" + e.name;
        const std::string path = ReadClaimedPath(claim);
        struct stat st;
        // Only the very file that was claimed: a name used again since is someone else's.
        if (!path.empty() && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == getuid() && st.st_dev == claimed.device && st.st_ino == claimed.inode &&
            unlink(path.c_str()) == 0) {
            ++removed;
        }
        // The claim goes even when its file stayed or was already gone; its process can no longer
        // release it.
        unlink(claim.c_str());
    }
    return removed;
}

}  // namespace platform
