// File-system steps of the server tree: folder chains, the read-only attribute that archives,
// server copies and lists keep between operations, and ReplacementFile, the one way any file of
// the tree is changed: the new content goes to a new file beside the target, which is synced
// and then renamed over the target. A crash at any moment leaves the old file or the new one
// whole, never a mixture; a failed write leaves the target untouched.
//
// The new file is named ".<target name>.new-<host>-<process id>-<n>". One left behind by a
// process that was killed is deleted by the next replacement of the same target made on the
// same machine (its owner is known to be gone there); a new file of a live process, or of
// another machine, is left alone. Names of older editors, ".<target name>.new-<pid>-<n>", carry
// no host: they go when their process is not one of this machine and they are an hour old.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nxvcs {

// Creates every missing folder of `folder` (a path to a folder; a final "/" is allowed).
// 0 or the error of the first folder that could not be made (-38).
int MakeFolderChain(std::string_view folder);
bool FileExistsAt(const std::string& path);
bool IsDirectoryAt(const std::string& path);
// Read-only takes every write permission away; writable gives the owner write permission.
int SetReadOnly(const std::string& path, bool read_only);

// The whole content of a file; 0, -2 when it does not exist, or the read error.
int ReadWholeFileBytes(const std::string& path, std::string* out);

class ReplacementFile {
  public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile() { Abort(); }

    // Creates the new file beside `target` (whose folder must exist). 0 or the error.
    int Begin(const std::string& target);
    // The same under the fixed name `temporary` (in the target's folder): a file already there
    // is deleted first. For a change staged by a caller that holds the target's semaphore.
    int BeginAt(const std::string& target, const std::string& temporary);
    // Appends bytes; 0, or the write's error (kept: later writes and Commit fail with it).
    int Write(std::string_view bytes);
    // Appends the first `count` bytes of the file `source` (all of it when negative), copied by
    // the kernel. 0; -33 when the source is shorter; the open, read or write error (kept as
    // for Write).
    int CopyPrefixOf(const std::string& source, int64_t count);
    int64_t written() const { return written_; }
    // Syncs the new file, gives it the target's permissions (or those of a new file), read-only
    // when asked, and renames it over the target. 0 or the error (the target is then unchanged).
    int Commit(bool read_only);
    // As Commit, without the rename: the new file stays, synced and closed, under its temporary
    // name, for PublishStagedFile. 0 or the error (the new file is then gone).
    int Stage(bool read_only);
    // Drops the new file; the target stays as it was.
    void Abort();

  private:
    int Seal(bool read_only);

    int fd_ = -1;
    int error_ = 0;
    int64_t written_ = 0;
    std::string target_;
    std::string temporary_;
};

// Renames a staged file over its target and makes the rename durable. 0, or the error.
int PublishStagedFile(const std::string& staged, const std::string& target);

// Writes `bytes` as the whole new content of `path` through a ReplacementFile.
int ReplaceFileContent(const std::string& path, std::string_view bytes, bool read_only);

}  // namespace nxvcs
