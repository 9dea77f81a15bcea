// A save file layer that fails on purpose: the Nth call that changes something on disk
// (create, open for writing, write, truncate, sync, close, rename ("rename", or "renamenew"
// for one that never replaces), link, unlink, make directory,
// mode, owner, time, taking the save lock) fails with a chosen errno, or, for a write, comes up short; with
// `persistent` every later call fails too, as on a disk that stays full. Reads fail when
// `fail_read_at` says so. Everything else goes to the real layer. It counts calls and the
// bytes written, so a test can also check that a save writes only what it must.
//
// It also keeps the order of the changing calls in `log`, each as "<call> <file>" (a descriptor
// is shown as the file it was opened or created as), so a test can check that a file is written,
// synced and closed before it is renamed; `failed_call` names the call that was failed.
//
// With `ReadOnlyFolder` every changing call on a file in that folder (a rename from or into it
// included) fails as on a read-only file system, whoever the caller is: a refusal that a test
// running with privileges sees too.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/os/os_save_files.h"
#include "platform/os/testing/os_save_files_testing.h"

namespace platform {

class FaultingFileLayer final : public SaveFileLayer {
  public:
    FaultingFileLayer() : real_(SaveFiles()) { before_ = InstallSaveFileLayer(this); }
    ~FaultingFileLayer() override { InstallSaveFileLayer(before_); }

    // Fails the nth changing call (1-based) from now; 0 or less: none.
    void FailAt(int64_t n, int err, bool short_write = false, bool persistent = false) {
        calls = 0, fail_at = n, fail_errno = err, short_writes = short_write, fired = false;
        this->persistent = persistent;
    }
    // The next `count` renames (-1: all) fail with `err`.
    void FailRenamesWith(int err, int count = -1) { rename_errno = err, renames_to_fail = count; }
    // Every changing call on a file in `folder` (no trailing '/'; empty: none) fails with `err`.
    void ReadOnlyFolder(const std::string& folder, int err = EROFS) {
        read_only_folder = folder.empty() ? folder : folder + "/";
        read_only_errno = err;
    }
    // New names in `folder` (no trailing '/'; empty: none) are refused with EACCES, as a
    // folder whose files may be written but which takes no new file: creating and renaming
    // into it fail, every other call goes through.
    void NoNewNamesIn(const std::string& folder) {
        no_new_names_folder = folder.empty() ? folder : folder + "/";
    }
    void Reset() {
        FailAt(0, EIO), fail_read_at = -1, rename_errno = overwrite_errno = 0;
        ReadOnlyFolder("");
        NoNewNamesIn("");
        free_bytes = -1, log.clear(), failed_call.clear();
    }

    int64_t calls = 0;          // changing calls so far
    int64_t bytes_written = 0;  // by writes that went through
    int64_t fail_at = 0;
    int fail_errno = EIO;
    bool short_writes = false;
    bool persistent = false;
    int64_t fail_read_at = -1;  // 1-based read call that fails with EIO
    int64_t reads = 0;
    int rename_errno = 0;  // renames fail with this while renames_to_fail is not 0
    int renames_to_fail = 0;
    int overwrite_errno = 0;  // writes to a file opened for overwriting fail with this
    int overwrite_fd = -1;
    bool fired = false;    // a fault was injected since the last FailAt
    int64_t free_bytes = -1;  // FreeBytes answers this when not negative
    std::string read_only_folder;  // with its trailing '/'; empty: none
    int read_only_errno = EROFS;
    std::string no_new_names_folder;  // with its trailing '/'; empty: none
    std::vector<std::string> log;
    std::string failed_call;  // "<call> <file>" of the first failed call since FailAt
    // Runs with each changing call ("<call> <file>") before it is made: a test may stop the
    // process there (a kill at that very moment).
    std::function<void(const std::string& call)> before_call;

    int CreateNew(const char* path) override {
        if (Fails("create", path)) return -fail_errno;
        if (NewNameRefused(path)) return -EACCES;
        return Opened(real_.CreateNew(path), path);
    }
    int OpenRead(const char* path) override { return Opened(real_.OpenRead(path), path); }
    int OpenOverwrite(const char* path) override {
        if (Fails("overwrite", path)) return -fail_errno;
        return overwrite_fd = Opened(real_.OpenOverwrite(path), path);
    }
    int64_t Read(int fd, void* buffer, int64_t count) override {
        if (++reads == fail_read_at) return -EIO;
        return real_.Read(fd, buffer, count);
    }
    int64_t Write(int fd, const void* bytes, int64_t count) override {
        if (fd == overwrite_fd && overwrite_errno != 0) return -overwrite_errno;
        if (Fails("write", NameOf(fd))) {
            if (!short_writes || count < 2) return -fail_errno;
            const int64_t put = real_.Write(fd, bytes, count / 2);  // stops half way
            if (put > 0) bytes_written += put;
            return put;
        }
        const int64_t put = real_.Write(fd, bytes, count);
        if (put > 0) bytes_written += put;
        return put;
    }
    int Truncate(int fd, int64_t size) override {
        return Fails("truncate", NameOf(fd)) ? -fail_errno : real_.Truncate(fd, size);
    }
    // Syncs succeed without waiting for the device: what a test sees does not depend on them.
    int Sync(int fd) override { return Fails("sync", NameOf(fd)) ? -fail_errno : 0; }
    int Close(int fd) override {
        if (fd == overwrite_fd) overwrite_fd = -1;
        const bool fail = Fails("close", NameOf(fd));
        names_.erase(fd);
        const int rc = real_.Close(fd);  // the descriptor goes either way
        return fail ? -fail_errno : rc;
    }
    int Rename(const char* from, const char* to) override {
        if (Fails("rename", std::string(from) + " " + to)) return -fail_errno;
        if (NewNameRefused(to)) return -EACCES;
        if (rename_errno != 0 && renames_to_fail != 0) {
            if (renames_to_fail > 0) --renames_to_fail;
            return -rename_errno;
        }
        return real_.Rename(from, to);
    }
    int RenameNoReplace(const char* from, const char* to) override {
        if (Fails("renamenew", std::string(from) + " " + to)) return -fail_errno;
        if (NewNameRefused(to)) return -EACCES;
        if (rename_errno != 0 && renames_to_fail != 0) {
            if (renames_to_fail > 0) --renames_to_fail;
            return -rename_errno;
        }
        return real_.RenameNoReplace(from, to);
    }
    int Link(const char* existing, const char* new_name) override {
        if (Fails("link", std::string(existing) + " " + new_name)) return -fail_errno;
        if (NewNameRefused(new_name)) return -EACCES;
        return real_.Link(existing, new_name);
    }
    int Unlink(const char* path) override {
        return Fails("unlink", path) ? -fail_errno : real_.Unlink(path);
    }
    int MakeDirectory(const char* path) override {
        return Fails("mkdir", path) ? -fail_errno : real_.MakeDirectory(path);
    }
    int SyncDirectory(const char* path) override {
        return Fails("syncdir", path) ? -fail_errno : 0;
    }
    int SetMode(int fd, uint32_t mode) override {
        return Fails("mode", NameOf(fd)) ? -fail_errno : real_.SetMode(fd, mode);
    }
    int SetOwner(int fd, uint32_t uid, uint32_t gid) override {
        return Fails("owner", NameOf(fd)) ? -fail_errno : real_.SetOwner(fd, uid, gid);
    }
    int SetModificationTime(int fd, int64_t mtime_ns) override {
        return Fails("time", NameOf(fd)) ? -fail_errno : real_.SetModificationTime(fd, mtime_ns);
    }
    int TakeSaveLock(const char* path, int wait_ms) override {
        // A missing file has no lock to take, on a read-only file system too.
        if (!read_only_folder.empty() && InReadOnlyFolder(path) && access(path, F_OK) != 0) {
            return -ENOENT;
        }
        if (Fails("lock", path)) return -fail_errno;
        return Opened(real_.TakeSaveLock(path, wait_ms), path);
    }
    int64_t FreeBytes(const char* path) override {
        return free_bytes >= 0 ? free_bytes : real_.FreeBytes(path);
    }

  private:
    bool NewNameRefused(const std::string& path) const {
        return !no_new_names_folder.empty() &&
               path.compare(0, no_new_names_folder.size(), no_new_names_folder) == 0 &&
               path.find('/', no_new_names_folder.size()) == std::string::npos;
    }
    bool Fails(const char* call, const std::string& file) {
        ++calls;
        const std::string entry = std::string(call) + " " + file;
        log.push_back(entry);
        if (before_call) before_call(entry);
        if (!read_only_folder.empty() && InReadOnlyFolder(file)) {
            fail_errno = read_only_errno;  // (what the callers return)
            return true;
        }
        const bool fail = fail_at > 0 && (calls == fail_at || (persistent && calls > fail_at));
        if (fail && !fired) failed_call = entry;
        fired = fired || fail;
        return fail;
    }
    // Whether `files` (one path, or a rename's "<from> <to>") names a file directly in the
    // read-only folder.
    bool InReadOnlyFolder(const std::string& files) const {
        for (size_t at = files.find(read_only_folder); at != std::string::npos;
             at = files.find(read_only_folder, at + 1)) {
            const bool starts = at == 0 || files[at - 1] == ' ';
            const size_t name = at + read_only_folder.size();
            const size_t end = files.find_first_of(" /", name);
            if (starts && (end == std::string::npos || files[end] == ' ')) return true;
        }
        return false;
    }
    int Opened(int fd, const char* path) {
        if (fd >= 0) names_[fd] = path;
        return fd;
    }
    std::string NameOf(int fd) const {
        const auto it = names_.find(fd);
        return it == names_.end() ? "fd " + std::to_string(fd) : it->second;
    }

    SaveFileLayer& real_;
    SaveFileLayer* before_ = nullptr;
    std::map<int, std::string> names_;  // open descriptors and the files they are
};

}  // namespace platform
