// Facts about this process: its id, its user, its environment, and pausing it.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace platform {

int OsProcessId();

// Whether a process of that id exists on this machine (one of another user counts too).
bool OsProcessExists(int pid);

// This machine's network name into `out` (size bytes, zero-terminated); 0 or -errno.
int OsHostName(char* out, int size);

// The real user id this process runs as.
uid_t OsUserId();

// The value of an environment variable, or null when it is not set.
const char* OsGetEnv(const char* name);

// This process's whole environment, null-terminated "NAME=value" strings, as a child started
// with it would get them.
char** OsEnvironment();

// Sleeps at least `milliseconds` (negative counts as 0), resuming after signals.
void OsSleepMilliseconds(int64_t milliseconds);

// The directory of this program's executable file, without a trailing "/", into `out` (size
// bytes, zero-terminated); 0, or -1 when it cannot be had or does not fit.
int OsExecutableDirectory(char* out, int size);

}  // namespace platform
