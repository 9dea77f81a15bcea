// Ways a test makes a folder or file refuse writes to every user, root included, for a test
// that must see a write refused wherever it runs (tests often run as root).
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "engine/storage/engine_namespace.h"

namespace engine {

// Makes `folder` a read-only bind mount of itself, in this process's own mount namespace (as
// root, or as the root of a new user namespace). Only for a forked child: it changes the
// process for good. False where neither namespace can be had.
inline bool MountFolderReadOnly(const std::string& folder) {
    const bool isolated = unshare(CLONE_NEWNS) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
    return isolated && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Sets or clears the immutable attribute of a file or folder (an immutable folder takes no new
// name): false where the file system or the process's privileges do not allow it.
inline bool SetImmutable(const std::string& path, bool on) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

// What a refusal attempt run in a child says: it worked, it failed, or the refusal cannot be
// had here (the child's exit code).
enum class Refusal { kRefused = 0, kNotRefused = 1, kNotHere = 77 };

// Runs `attempt` in a forked child (a way of refusing may change the process for good) and
// returns its answer; kNotRefused when the child did not end normally.
inline Refusal InChild(const std::function<Refusal()>& attempt) {
    const pid_t pid = fork();
    if (pid == 0) _exit(int(attempt()));
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return Refusal::kNotRefused;
    }
    return Refusal(WEXITSTATUS(status));
}

}  // namespace engine
