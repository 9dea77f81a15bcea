// Operations on files and directories by name: status, times, the read-only attribute, delete,
// rename, create a directory, and the process's current directory. Results are 0 (or a size)
// or -errno.
#pragma once

#include <cstdint>

namespace platform {

struct OsFileStatus {
    int64_t size = 0;
    int64_t mtime_seconds = 0;  // modification time, seconds since the epoch (UTC)
    bool is_directory = false;
    bool is_regular = false;
    bool read_only = false;   // this user may not write it
    bool executable = false;  // a regular file this user may execute
    uint64_t device = 0;      // device and inode decide whether two names are the same file
    uint64_t inode = 0;
};

// Status of `path`, following symbolic links; a dangling link reports the link itself.
int OsStatPath(const char* path, OsFileStatus* status);

// The same for `name` inside the open directory `dir_fd`.
int OsStatAt(int dir_fd, const char* name, OsFileStatus* status);

// Whether this user may read `path` now (it exists and its permissions let this user read it).
bool OsMayRead(const char* path);

// Sets the modification time and leaves the access time alone.
int OsSetModificationTime(const char* path, int64_t mtime_seconds);

// Read-only removes every write permission; writable gives the owner write permission back.
int OsSetReadOnly(const char* path, bool read_only);

int OsDeleteFile(const char* path);

// Renames or moves `from` to `to`. Without `replace` an existing `to` fails with -EEXIST (a
// rename never destroys a file it was not asked to).
int OsRename(const char* from, const char* to, bool replace);

// Gives the file `existing` the further name `new_name` (a hard link, in the same file system).
// An existing `new_name` fails with -EEXIST: the one step that makes a complete file appear
// under a name only when nothing has that name, on every file system that has hard links.
int OsLink(const char* existing, const char* new_name);

// New directory with mode 0777 less the umask.
int OsMakeDirectory(const char* path);

// The current directory into `out` (size bytes, terminated); -ERANGE when it does not fit.
int OsGetCurrentDirectory(char* out, int size);
int OsChangeDirectory(const char* path);

// Removes an empty directory.
int OsRemoveDirectory(const char* path);

}  // namespace platform
