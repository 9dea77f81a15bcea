/*
 * Walks a directory stream and appends the kept names whose status can be read, each looked up
 * relative to the open descriptor.
 */
#include "platform/os/os_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int OsReadDirectory(const char* dir, std::vector<OsDirEntry>* entries,
                    const OsDirNameFilter& keep) {
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    DIR* stream = fdopendir(fd);
    if (stream == nullptr) {
        int err = errno;
        close(fd);
        return -err;
    }
    int rc = 0;
    for (;;) {
        // A null from readdir means either the end or an error, and only errno tells them apart; a
        // failed status call may have left it set.
        errno = 0;
        struct dirent* d = readdir(stream);
        if (d == nullptr) {
            rc = errno != 0 ? -errno : 0;
            break;
        }
        if (keep && !keep(d->d_name)) continue;
        OsDirEntry entry;
        entry.name = d->d_name;
        if (OsStatAt(dirfd(stream), d->d_name, &entry.status) != 0) continue;
        entries->push_back(std::move(entry));
    }
    closedir(stream);
    return rc;
}

}  // namespace platform
