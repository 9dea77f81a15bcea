// The file layer of saves, backups, copies and moves: every call that writes, renames, syncs or
// deletes a file on their way goes through one SaveFileLayer, so that a test can put a double in
// its place that fails the Nth call (a full disk, an I/O error, a short write) and check that
// nothing of the user's was lost.
//
// The real layer calls POSIX directly. Results are counts or descriptors (>= 0), 0, or -errno;
// turning errno values into the system's error codes is the caller's business.
//
// Queries that change nothing (the facts of a file, where a symbolic link leads, the umask) are
// free functions beside the layer: a failing query is no fault a test needs to inject.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class SaveFileLayer {
  public:
    virtual ~SaveFileLayer() = default;
    // Creates `path` anew for reading and writing: O_EXCL|O_NOFOLLOW, mode 0600, not inherited.
    virtual int CreateNew(const char* path) = 0;
    // Opens an existing file for reading, denying nobody.
    virtual int OpenRead(const char* path) = 0;
    // Opens an existing file for writing it over; others are denied writing while it is open
    // (-EBUSY while another open denies writing, os_file.h). Never truncates.
    virtual int OpenOverwrite(const char* path) = 0;
    // As OsRead / OsWrite: a short count means end of file / a write that stopped part way.
    virtual int64_t Read(int fd, void* buffer, int64_t count) = 0;
    virtual int64_t Write(int fd, const void* bytes, int64_t count) = 0;
    // Reads until `count` bytes are in or the file ends, whatever counts Read hands back on
    // the way: the count read (short only at the end of the file), or -errno.
    int64_t ReadUpTo(int fd, void* buffer, int64_t count);
    // Appends `count` bytes of `in_fd` from `in_offset` at `out_fd`'s position (as Write does;
    // `in_fd`'s own position is left alone). The count copied, short when `in_fd` ends first;
    // -ENOSPC for a write that stopped part way; -errno. This base version goes through a
    // buffer and Write (so a layer that fails writes fails copies too); the real layer lets
    // the kernel copy.
    virtual int64_t CopyFrom(int out_fd, int in_fd, int64_t in_offset, int64_t count);
    virtual int Truncate(int fd, int64_t size) = 0;
    // Data and metadata of the open file reach the device.
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    // Renames `from` over `to` (replacing it atomically when it exists).
    virtual int Rename(const char* from, const char* to) = 0;
    // Gives `from` the name `to` only while no file has it: -EEXIST when one has, and then
    // nothing changed. Of two processes making one new name this way, the first wins and the
    // other is told.
    virtual int RenameNoReplace(const char* from, const char* to) = 0;
    // Gives the existing file `existing` the further name `new_name` (a hard link); -EEXIST
    // when the name is taken.
    virtual int Link(const char* existing, const char* new_name) = 0;
    virtual int Unlink(const char* path) = 0;
    virtual int MakeDirectory(const char* path) = 0;
    // Makes a rename or a new name in the directory durable.
    virtual int SyncDirectory(const char* path) = 0;
    // Permission bits (07777), owner, modification time (nanoseconds since the epoch).
    virtual int SetMode(int fd, uint32_t mode) = 0;
    virtual int SetOwner(int fd, uint32_t uid, uint32_t gid) = 0;
    virtual int SetModificationTime(int fd, int64_t mtime_ns) = 0;
    // Takes the save lock of the existing file `path` (os_save_lock.h), waiting about `wait_ms`
    // milliseconds while another process holds it: the descriptor holding it (Close lets it
    // go), -EBUSY when the wait ran out, -errno (-ENOENT: no such file). This base version is
    // the real one.
    virtual int TakeSaveLock(const char* path, int wait_ms);
    // Bytes this user may still write on the file system holding `path`, or -errno. A query,
    // but part of the layer so that a test can make a disk look nearly full.
    virtual int64_t FreeBytes(const char* path) = 0;
};

// The layer in force: the real one unless a test installed another.
SaveFileLayer& SaveFiles();

// What a save needs to know of a file.
struct OsFileFacts {
    bool exists = false;
    bool is_link = false;     // only from a query that does not follow links
    bool is_regular = false;
    bool is_directory = false;
    bool writable = false;    // this user may write it
    int write_refusal = 0;    // when it exists and may not be written: the errno that says why
                              // (EACCES, EROFS for a read-only file system, ...)
    uint32_t mode = 0;        // permission bits (07777)
    uint32_t uid = 0;
    uint32_t gid = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t links = 0;  // names the file has (hard links)
    int64_t size = 0;
    int64_t mtime_ns = 0;
    int64_t ctime_ns = 0;  // status change time: no program can set it back
};

// Facts of `path`, following symbolic links or not. 0 (a missing file gives 0 with exists
// false) or -errno for any other failure.
int OsQueryFileFacts(const char* path, bool follow_links, OsFileFacts* out);
int OsQueryHandleFacts(int fd, OsFileFacts* out);

// The file a symbolic link chain at `path` finally names (relative targets taken against the
// link's directory, made absolute lexically by the caller). 0 with `*out` = path when `path` is
// no link; -ELOOP after 40 links; -errno when a link cannot be read.
int OsFollowLinks(const std::string& path, std::string* out);

// The process's umask (read without changing it for good).
uint32_t OsCurrentUmask();

}  // namespace platform
