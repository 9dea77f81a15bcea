// Files through POSIX descriptors: open (with the sharing rules between Norvex processes), read,
// write, seek, truncate, close. Every result is a count or descriptor (>= 0) or -errno; turning
// errno values into the system's error codes is the caller's business.
//
// Sharing. A file opened "deny write" may not be opened for writing by another open, and an open
// for writing may not be made while someone denies writing. Linux has no mandatory sharing, so
// Norvex processes keep the rule among themselves with open-file-description locks on one byte
// far beyond any real file size (the share byte):
//   - every open that denies writing without asking for write access takes a shared lock on it;
//   - every open with write access (all of them deny writing as well) takes an exclusive lock;
//   - an open that denies nothing takes no lock and is never refused.
// The locks belong to the open description, so they work between opens of one process too, and
// they go away with the last close. A refused open returns -EBUSY. Only regular files take part
// (devices are shared by everyone). Where the file system has no locks, the open goes ahead
// unguarded.
#pragma once

#include <cstdint>

namespace platform {

enum class OsAccess { kRead, kWrite, kReadWrite };
enum class OsDisposition {
    kOpenExisting,     // fail when missing
    kReplaceOrCreate,  // truncate when present, create when missing
    kCreateNew,        // fail when present
};
enum class OsShare { kDenyWrite, kDenyNone };

struct OsOpenSpec {
    OsAccess access;
    OsDisposition disposition;
    OsShare share;
};

// Opens `path`; the descriptor is not inherited by child processes. New files get mode 0666
// less the umask. A replacing open truncates only after the share lock is held, so a refused
// open never destroys another holder's file.
int OsOpenFile(const char* path, const OsOpenSpec& spec);

// Reads until `count` bytes came, end of file or an error; returns the bytes read (a short
// count: end of file, or an error after some bytes, which the next read reports) or -errno
// when nothing could be read.
int64_t OsRead(int fd, void* buffer, int64_t count);

// As OsRead, from byte `offset` of the file; the descriptor's own position does not move.
int64_t OsReadAt(int fd, void* buffer, int64_t count, int64_t offset);

// Writes until `count` bytes went out or an error; returns the bytes written (a short count
// means the write failed part way) or -errno when nothing could be written.
int64_t OsWrite(int fd, const void* bytes, int64_t count);

// A run of bytes to be written, one piece of several that go out one after another.
struct OsPiece {
    const void* bytes;
    int64_t count;
};

// As OsWrite, from byte `offset` of the file (a hole before it reads as zeros); the
// descriptor's own position does not move.
int64_t OsWriteAt(int fd, const void* bytes, int64_t count, int64_t offset);

// As OsWriteAt for the `count` pieces laid end to end from `offset`, in as few calls as the
// system takes (one call for up to 64 pieces, when the device takes them whole): the bytes
// written in all, a short total when a write failed part way, or -errno when nothing could be
// written.
int64_t OsWritePiecesAt(int fd, const OsPiece* pieces, int count, int64_t offset);

// whence: 0 from the start, 1 from the current position, 2 from the end. New position or -errno.
int64_t OsSeek(int fd, int64_t offset, int whence);

int OsTruncate(int fd, int64_t size);
// Waits until the file's data (and the size, when it grew) is on the device: 0 or -errno.
int OsSyncData(int fd);
int OsClose(int fd);

}  // namespace platform
