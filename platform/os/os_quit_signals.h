// The signals by which the system asks a program to end while it runs: SIGTERM (a shut-down, a
// log-out, `kill`) and SIGHUP (the session or the terminal it was started from went away). Left
// to their default action they end the process at once and everything unsaved is lost; caught,
// they become a descriptor that turns readable, which the message loop waits on like any input,
// so the program can ask what to do with unsaved work before it ends.
//
// The handler only writes one byte to a pipe (async-signal-safe); every decision is taken on the
// user-interface thread. Programs started later get the default actions back at exec.
#pragma once

namespace platform {

// Starts catching the quit signals; the read end of the pipe (non-blocking, close-on-exec) that
// turns readable when one arrives, or -errno. Catching again answers the same descriptor.
int OsCatchQuitSignals();

// Takes every byte waiting on the descriptor: the number of quit signals that arrived since the
// last call (0 when none).
int OsTakeQuitSignals(int fd);

// Gives the quit signals their default actions again and closes the pipe.
void OsReleaseQuitSignals();

}  // namespace platform
