// Facts about this process: its id, its environment, and pausing it.
#pragma once

#include <cstdint>

int OsProcessId();

// The value of an environment variable, or null when it is not set.
const char* OsGetEnv(const char* name);

// Sleeps at least `milliseconds` (negative counts as 0), resuming after signals.
void OsSleepMilliseconds(int64_t milliseconds);
