// Child processes: starting a program from an argument vector, waiting for it with a bound,
// and making sure every child is reaped, also one whose wait was broken off.
//
// Programs start with posix_spawn: nothing between the editor and the program re-reads the
// command text, so a file name with shell characters in it stays a file name. The child gets
// exactly the descriptors the caller maps (child descriptor n <- the caller's descriptor);
// the caller's own descriptors, 0-2 included, are never touched.
//
// Exit codes: the program's exit status; a program killed by signal n gives 128 + n.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace platform {

inline constexpr int kOsChildMaxMapped = 8;

struct OsChildStart {
    const char* program = nullptr;      // a path, or a bare name searched along PATH
    char* const* argv = nullptr;        // null-terminated; argv[0] as the program sees it
    char* const* envp = nullptr;        // null: this process's environment
    // Descriptors the child gets: child descriptor i takes the caller's fds[i]; -1 leaves child
    // descriptor i closed (it is opened on /dev/null for 0-2 so the program never writes into
    // a descriptor it did not expect). Descriptors past `mapped` are not inherited (the
    // caller's are close-on-exec, as every descriptor of this program is).
    int fds[kOsChildMaxMapped] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int mapped = 3;
    bool new_session = false;  // the child leads a session of its own (setsid)
    bool search_path = false;  // a bare program name is searched along PATH
};

// Starts the child; its process id, or -errno.
pid_t OsStartChild(const OsChildStart& start);

// The exit code of a wait status: the status, or 128 + n for a signal n.
int OsExitCodeOfStatus(int status);

// Waits up to `timeout_ms` (0: only looks, < 0: without end) for the child. 1 with *exit_code
// set when it ended (it is reaped), 0 when it still runs, -errno on a failure.
int OsWaitChild(pid_t pid, int timeout_ms, int* exit_code);

// The caller gives up waiting for the child: a waiting thread reaps it when it ends, so it is
// never left a zombie.
void OsAbandonChild(pid_t pid);

// A pipe whose both ends are close-on-exec; 0 or -errno.
int OsCreatePipe(int fds[2]);
// A connected pair of stream sockets, both close-on-exec; 0 or -errno.
int OsCreateSocketPair(int fds[2]);
// Sets or clears O_NONBLOCK; 0 or -errno.
int OsSetNonBlocking(int fd, bool on);
// Waits up to `timeout_ms` for the descriptor to be readable (or at its end, or failed): 1
// when it is, 0 on time-out, -errno.
int OsWaitReadable(int fd, int timeout_ms);
// The same for room to write (a pipe no longer full, or a reader gone): 1, 0 or -errno.
int OsWaitWritable(int fd, int timeout_ms);
// Asks the process to end (SIGTERM), as the system does at shut-down; 0 or -errno.
int OsTerminateProcess(pid_t pid);
// close() that keeps errno and ignores -1.
void OsCloseFd(int fd);
// write() that never raises SIGPIPE: a reader that went away gives -EPIPE instead of ending
// this process. The count written or -errno.
int64_t OsWriteNoSigPipe(int fd, const void* bytes, int64_t count);

}  // namespace platform
