// The one translation from the operating system's errno values to the system's own error codes.
//
// Each file operation names its fallback: the code it reports for a failure that has no code of
// its own (for a read, -33 "Error reading file"; for a write, -34 "Error writing file"; ...).
// EIO and every errno value not listed in the table are that generic I/O error.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

// A FIFO, socket or device named for editing (-2115 in the message table): no errno says it,
// the open of a FIFO would only wait.
inline constexpr int32_t kErrNotRegularFile = -2115;

// Maps `err` (a positive errno value; 0 means success) to 0 or a negative error code.
int MapErrno(int err, int fallback);

// For platform results that are >= 0 on success and -errno on failure: keeps a success, maps a
// failure. Works for counts and positions too.
inline int64_t MapOsResult(int64_t result, int fallback) {
    return result >= 0 ? result : MapErrno(int(-result), fallback);
}

}  // namespace common
