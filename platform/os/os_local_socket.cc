// Local stream sockets on POSIX.
#include "platform/os/os_local_socket.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/os/os_private_file.h"

namespace platform {

namespace {

int FillAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // An equal length is refused too, because one byte must remain for the terminating zero that
    // the memset above supplies.
    if (path.size() >= sizeof address->sun_path) return -ENAMETOOLONG;
    std::memcpy(address->sun_path, path.data(), path.size());
    return 0;
}

// A directory of this user closed to others (not a link).
int CheckPrivateDirectory(const std::string& dir) {
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0) return -errno;
    // The mask covers all group and other bits: 0700 passes, while 0750 leaves 050 and is refused.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) return -EPERM;
    return 0;
}

}  // namespace

int OsSocketDirectory(std::string* out) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset or relative value cannot name a fixed place, so the private temporary directory
    // serves instead.
    if (runtime == nullptr || runtime[0] != '/') return OsPrivateTempDirectory(out);
    std::string dir = runtime;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    dir += "/norvex";
    // A directory left by an earlier run is fine, but mkdir does not change its owner or mode,
    // hence the check that follows.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return -errno;
    if (const int status = CheckPrivateDirectory(dir); status != 0) return status;
    *out = dir;
    return 0;
}

int OsListenLocal(const std::string& path) {
    sockaddr_un address;
    if (const int status = FillAddress(path, &address); status != 0) return status;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -errno;
    // bind creates the socket file and fails with EADDRINUSE when the name exists, even if no
    // process listens there any more.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0) {
        // Saved before close, which may overwrite errno.
        const int error = -errno;
        close(fd);
        return error;
    }
    return fd;
}

int OsConnectLocal(const std::string& path) {
    sockaddr_un address;
    if (const int status = FillAddress(path, &address); status != 0) return status;
    // Unlike the listening side, this descriptor is blocking.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -errno;
    int result;
    do {
        result = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = -errno;
        close(fd);
        return error;
    }
    return fd;
}

int OsAcceptLocal(int listen_fd) {
    int fd;
    do {
        // On Linux an accepted socket does not inherit the listener's flags, so both are asked for
        // again. With no connection waiting on a non-blocking listener the result is -EAGAIN.
        fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : fd;
}

int OsPeerUid(int fd, uid_t* uid) {
    ucred credentials;
    socklen_t size = sizeof credentials;
    // The kernel recorded these credentials when the connection was made; they are not data the
    // peer sends.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -errno;
    *uid = credentials.uid;
    return 0;
}

int OsRemoveSocketFile(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return -errno;
    // lstat does not follow links, so a link to a socket is refused as well as a regular file.
    if (!S_ISSOCK(st.st_mode)) return -EPERM;
    return unlink(path.c_str()) == 0 ? 0 : -errno;
}

}  // namespace platform
