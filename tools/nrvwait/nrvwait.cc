// nrvwait: runs a program, waits for it to end, then waits for a key, so the user can read
// what the program wrote before its window goes away.
//
//   nrvwait <program> [arguments...]
//
// The program is found along PATH when its name has no "/". The key is read from the
// controlling terminal with line buffering and echo off; when standard input is no terminal
// nothing is waited for. The exit code is the program's (128 + n when signal n ended it; 127 when it could not
// be started).
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/os/os_child.h"

using namespace ::platform;

namespace {

void WaitForKey() {
    if (!isatty(0)) return;  // run without a terminal in front of it: nobody to press a key
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return;
    static const char kPrompt[] = "Press any key to continue";
    if (write(tty, kPrompt, sizeof kPrompt - 1) < 0) {
        close(tty);
        return;
    }
    struct termios saved;
    const bool have_mode = tcgetattr(tty, &saved) == 0;
    if (have_mode) {
        struct termios raw = saved;
        raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(tty, TCSANOW, &raw);
    }
    char key = 0;
    while (read(tty, &key, 1) < 0) {
    }
    if (have_mode) tcsetattr(tty, TCSANOW, &saved);
    if (write(tty, "\n", 1) < 0) {
    }
    close(tty);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: nrvwait program [arguments...]\n", stderr);
        return 2;
    }
    OsChildStart start;
    start.program = argv[1];
    start.argv = argv + 1;
    start.fds[0] = 0;
    start.fds[1] = 1;
    start.fds[2] = 2;
    start.search_path = true;
    const pid_t pid = OsStartChild(start);
    int exit_code = 127;
    if (pid < 0) {
        std::fprintf(stderr, "nrvwait: cannot start %s\n", argv[1]);
    } else {
        OsWaitChild(pid, -1, &exit_code);
    }
    WaitForKey();
    return exit_code;
}
