// Private files and the identity of open files:
//
//   - the identity of an open file (size, modification and status change time, inode, names),
//     to notice a source file that changed under a buffer still reading it lazily;
//   - the per-user directory for temporary and spill files ($TMPDIR, else /tmp, then a folder
//     "norvex-<uid>" of mode 0700 that must belong to this user and not be a symbolic link);
//   - creating a new private file there: O_EXCL|O_NOFOLLOW, mode 0600.
// Results are 0, a descriptor, or -errno.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct OsFileIdentity {
    int64_t size = 0;
    int64_t mtime_ns = 0;  // modification time in nanoseconds since the epoch
    uint64_t device = 0;
    uint64_t inode = 0;
    // The status change time: any write changes it, and unlike the modification time no
    // program can set it back.
    int64_t ctime_ns = 0;
    uint64_t links = 0;  // the names the file has
};

// Whether `now` is the file `then` describes, unchanged: the same device, inode, size and
// modification time, and the same status change time unless the number of names changed (a
// name made or taken away changes that time without touching a byte, as a save that renames a
// new file over the name does to the old file).
bool OsSameFileState(const OsFileIdentity& then, const OsFileIdentity& now);

int OsStatHandle(int fd, OsFileIdentity* out);

// The per-user directory, created when missing; "-EPERM" when it exists but is not a private
// directory of this user.
int OsPrivateTempDirectory(std::string* out);
// The name of that directory, without making or checking it: what to name in a message when it
// cannot be had.
std::string OsPrivateTempDirectoryName();

// Creates `path` anew for reading and writing (never follows a link, never opens an existing
// file); the descriptor is not inherited by child processes.
int OsCreatePrivateFile(const char* path);

}  // namespace platform
