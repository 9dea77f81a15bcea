#include "platform/os/os_fault.h"

#include <cerrno>

namespace platform {

namespace {

// The one fault plan; set only by tests, and only the user-interface thread writes files.
struct FaultState {
    bool active = false;
    int64_t calls = 0;
    OsWriteFaultPlan plan;
};
FaultState g_faults;

}  // namespace

void OsSetWriteFaults(const OsWriteFaultPlan& plan) {
    g_faults.active = true;
    g_faults.calls = 0;
    g_faults.plan = plan;
}

void OsClearWriteFaults() {
    g_faults = FaultState{};
}

int64_t OsApplyWriteFault(int fd, int64_t count) {
    if (!g_faults.active || fd <= 2) return count;
    OsWriteFaultPlan& plan = g_faults.plan;
    if (++g_faults.calls == plan.fail_call) return -plan.fail_errno;
    if (plan.byte_budget < 0) return count;
    if (plan.byte_budget == 0 && count > 0) return -ENOSPC;
    int64_t allowed = count < plan.byte_budget ? count : plan.byte_budget;
    plan.byte_budget -= allowed;
    return allowed;
}

}  // namespace platform
