// A private Xvfb server for tests that need a real X display, and the child-process helpers
// they start programs with. A test skips (GTEST_SKIP) when Xvfb is not installed or does not
// start: the machines that run the tests may have no X server package.
#pragma once

// GoogleTest first: Xlib defines None, True and Status as macros.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace xvfb {

// How long a test waits for something under its X server (the server's start, a window, an
// event, a program's end) before it gives up: generous, for a machine loaded with other work;
// every wait ends as soon as its condition holds, so it costs nothing when all is quick.
inline constexpr int kPatienceMs = 30000;

// A child process with one of its standard descriptors on a pipe (the other end stays here);
// childFd -1: no pipe.
struct Child {
    pid_t pid = -1;
    int fd = -1;
};

inline Child Spawn(const std::vector<std::string>& argv, int childFd, bool childReads,
                   const char* directory = nullptr) {
    int p[2] = {-1, -1};
    if (childFd >= 0 && pipe2(p, O_CLOEXEC) != 0) return {};
    const int mine = childReads ? p[1] : p[0], theirs = childReads ? p[0] : p[1];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (childFd >= 0) posix_spawn_file_actions_adddup2(&actions, theirs, childFd);
    if (directory != nullptr) posix_spawn_file_actions_addchdir_np(&actions, directory);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Child c;
    if (posix_spawnp(&c.pid, args[0], &actions, nullptr, args.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (childFd >= 0) close(theirs);
    c.fd = mine;
    if (c.pid < 0 && mine >= 0) {
        close(mine);
        c.fd = -1;
    }
    return c;
}

// Reads one line from `fd` within `ms`; empty when none came.
inline std::string ReadLine(int fd, int ms) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) return {};
        char buf[64];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return {};
        line.append(buf, size_t(n));
    }
    return line.substr(0, line.find('\n'));
}

// Waits up to `ms` for the child to end; its exit code, or -1 when it did not end (it is then
// killed).
inline int AwaitExit(pid_t pid, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(20 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// An Xvfb server of its own; DISPLAY names it while it runs.
class Server {
  public:
    ~Server() { Stop(); }

    // Starts the server (with `extra` words on its command line); the display's name (":N"), or
    // empty with `why` set.
    std::string Start(int width, int height, std::string* why,
                      const std::vector<std::string>& extra = {}) {
        if (access("/usr/bin/Xvfb", X_OK) != 0) {
            *why = "Xvfb is not installed (Debian package xvfb): no X server to test on";
            return {};
        }
        std::vector<std::string> argv = {
            "/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0",
            std::to_string(width) + "x" + std::to_string(height) + "x24",
            "-nolisten", "tcp", "-noreset"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        const Child c = Spawn(argv, 3, false);
        if (c.pid < 0) {
            *why = "Xvfb could not be started";
            return {};
        }
        pid_ = c.pid;
        const std::string number = ReadLine(c.fd, kPatienceMs);
        close(c.fd);
        if (number.empty()) {
            *why = "Xvfb started but did not report a display";
            return {};
        }
        name_ = ":" + number;
        setenv("DISPLAY", name_.c_str(), 1);
        return name_;
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace xvfb
