#include "platform/os/os_file_map.h"

#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// A page of a file view that cannot be read raises SIGBUS on the instruction touching it. While
// a thread copies from a view, the handler jumps back into the copy, which reports the failure;
// any other SIGBUS goes to the handler that was there before, or ends the process as it would
// have without ours.
thread_local sigjmp_buf t_copy_fault;
thread_local volatile sig_atomic_t t_copying = 0;
struct sigaction g_previous_bus;

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (t_copying) {
        t_copying = 0;
        siglongjmp(t_copy_fault, 1);
    }
    if (g_previous_bus.sa_flags & SA_SIGINFO) {
        g_previous_bus.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous_bus.sa_handler != SIG_DFL && g_previous_bus.sa_handler != SIG_IGN) {
        g_previous_bus.sa_handler(signal);
        return;
    }
    // Returning re-runs the faulting instruction under the default action.
    sigaction(SIGBUS, &g_previous_bus, nullptr);
}

void InstallBusHandlerOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = OnBusError;
        // SA_NODEFER: the jump out of the handler leaves SIGBUS unblocked, so no signal mask
        // has to be saved and restored around each copy (a system call each time).
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &g_previous_bus);
    });
}

}  // namespace

int OsMapFileView(int fd, int64_t length, OsFileView* view) {
    if (length <= 0) return -EINVAL;
    InstallBusHandlerOnce();
    void* base;
    if (view->base == nullptr) {
        base = mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, fd, 0);
    } else {
        base = mremap(const_cast<uint8_t*>(view->base), size_t(view->length), size_t(length),
                      MREMAP_MAYMOVE);
    }
    if (base == MAP_FAILED) return -errno;
    view->base = static_cast<const uint8_t*>(base);
    view->length = length;
    return 0;
}

void OsUnmapFileView(OsFileView* view) {
    if (view->base != nullptr) munmap(const_cast<uint8_t*>(view->base), size_t(view->length));
    view->base = nullptr;
    view->length = 0;
}

namespace {

// Runs `body` with the view's faults turned into a false answer. `body` must hold no resource a
// jump out of it would leave held (no allocation, no lock, no object with a destructor).
template <typename Body>
bool Guarded(Body&& body) {
    if (sigsetjmp(t_copy_fault, 0) != 0) return false;
    t_copying = 1;
    // The fences keep the body between the two stores, as the handler sees them.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    body();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_copying = 0;
    return true;
}

}  // namespace

bool OsCopyFromFileView(const OsFileView& view, int64_t offset, void* out, size_t count) {
    if (offset < 0 || offset + int64_t(count) > view.length) return false;
    return Guarded([&] { std::memcpy(out, view.base + offset, count); });
}

int OsScanFileView(const OsFileView& view, int64_t offset, size_t count, OsViewScan scan,
                   void* context) {
    if (offset < 0 || offset + int64_t(count) > view.length) return -1;
    int answer = -1;
    if (!Guarded([&] { answer = scan(context, view.base + offset, count); })) return -1;
    return answer;
}

}  // namespace platform
