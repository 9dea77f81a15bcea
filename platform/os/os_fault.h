// Injected write faults: lets tests make the platform's writes fail or come up short, the way a
// full disk or a failing device would, so that every caller's error path can be exercised.
//
// The plan is off unless a test sets it. Two independent faults:
//   - the Nth write call from now fails with a given errno (each call of a writer counts once);
//   - a byte budget: writes succeed until the budget is spent, the write that crosses it comes up
//     short, and every later write fails with ENOSPC (what a filling disk does).
// Only descriptors above 2 are affected, so test output on the standard handles is untouched.
#pragma once

#include <cstdint>

namespace platform {

struct OsWriteFaultPlan {
    int64_t fail_call = -1;    // 1-based write call that fails; -1: none
    int fail_errno = 5;        // errno of that failure (EIO)
    int64_t byte_budget = -1;  // bytes that may still be written; -1: unlimited
};

// Called by OsWrite and the positional writes before each write call with the byte count it
// is about to write. Returns the count that may be written (0..count), or -errno when the call
// must fail; the writers make a call failed with EINTR again, as they do a real one.
int64_t OsApplyWriteFault(int fd, int64_t count);

}  // namespace platform
