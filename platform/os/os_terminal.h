// Pseudo-terminals: a program run on a terminal of its own whose other side this process
// reads and writes, for the concurrent process's host.
//
// The terminal is set up for a buffer, not a screen: no echo (the editor shows what the user
// typed already) and no output translation, so the program's bytes arrive as it wrote them
// ("\n" stays "\n"). Canonical input and signal characters stay on.
#pragma once

#include <sys/types.h>

namespace platform {

struct OsTerminalChild {
    pid_t pid = -1;
    int master = -1;  // close-on-exec; reading gives EIO once no process holds the terminal
};

// Starts `program` (a path) with `argv` and `envp` (null: this environment) in a new session
// whose controlling terminal is a new pseudo-terminal, on standard input, output and error.
// 0 with *out filled, or -errno.
int OsStartOnTerminal(const char* program, char* const* argv, char* const* envp,
                      OsTerminalChild* out);

// The terminal's foreground process group, or -errno.
pid_t OsTerminalForegroundGroup(int master);

// Sends the signal to the terminal's foreground process group (the shell's own group when it
// runs nothing); 0 or -errno.
int OsSignalForeground(int master, int signal_number);

}  // namespace platform
