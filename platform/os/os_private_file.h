// Private files and the identity of open files:
//
//   - the identity of an open file (size, modification time, inode), to notice a source file
//     that changed under a buffer still reading it lazily;
//   - the per-user directory for temporary and spill files ($TMPDIR, else /tmp, then a folder
//     "norvex-<uid>" of mode 0700 that must belong to this user and not be a symbolic link);
//   - creating a new private file there: O_EXCL|O_NOFOLLOW, mode 0600.
// Results are 0, a descriptor, or -errno.
#pragma once

#include <cstdint>
#include <string>

struct OsFileIdentity {
    int64_t size = 0;
    int64_t mtime_ns = 0;  // modification time in nanoseconds since the epoch
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator==(const OsFileIdentity&) const = default;
};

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
