// Local (Unix-domain) stream sockets between processes of the same user: a per-user directory
// for their names, listening, connecting, and the user id of the process at the other end.
// Results are 0, a descriptor, or -errno.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// The directory for this user's sockets: "$XDG_RUNTIME_DIR/norvex" when XDG_RUNTIME_DIR names
// an absolute directory, else the per-user temporary directory; created with mode 0700 when
// missing; -EPERM when it exists but is no private directory of this user.
int OsSocketDirectory(std::string* out);

// A non-blocking listening socket bound to `path`; -EADDRINUSE when the name exists,
// -ENAMETOOLONG when the path does not fit a socket address.
int OsListenLocal(const std::string& path);
// A connection to the socket at `path` (blocking); -ECONNREFUSED when nobody listens there.
int OsConnectLocal(const std::string& path);
// The next waiting connection (non-blocking); -EAGAIN when none waits.
int OsAcceptLocal(int listen_fd);
// The user id of the process at the other end of a connected local socket.
int OsPeerUid(int fd, uid_t* uid);
// Removes `path` only when it is a socket (never a file or link that took the name).
int OsRemoveSocketFile(const std::string& path);

}  // namespace platform
