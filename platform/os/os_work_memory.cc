#include "platform/os/os_work_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

// The huge page size the alignment aims at (x86-64 and arm64 with 4 KB base pages).
constexpr size_t kHugePage = size_t(2) << 20;

size_t RoundUp(size_t bytes, size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

// The length mapped for a request: whole huge pages from one huge page on, else whole pages
// (a small array is not worth a huge page's zeroing).
size_t MappedLength(size_t bytes) {
    if (bytes >= kHugePage) return RoundUp(bytes, kHugePage);
    return RoundUp(bytes, size_t(sysconf(_SC_PAGESIZE)));
}

}  // namespace

void* OsMapWorkMemory(size_t bytes) {
    const size_t length = MappedLength(bytes);
    if (length < kHugePage) {
        void* memory =
            mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return memory == MAP_FAILED ? nullptr : memory;
    }
    // One huge page more than needed, so that an aligned start lies inside; the slack before
    // and after it is given back at once.
    const size_t mapped = length + kHugePage;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = RoundUp(start, kHugePage);
    if (aligned > start) munmap(raw, aligned - start);
    const size_t tail = mapped - (aligned - start) - length;
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* memory = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages the memory works the same, page by page.
    madvise(memory, length, MADV_HUGEPAGE);
    return memory;
}

void OsUnmapWorkMemory(void* memory, size_t bytes) {
    if (memory != nullptr) munmap(memory, MappedLength(bytes));
}

void OsForgetWorkMemory(void* memory, size_t bytes) {
    // Only advice: where it is refused the pages simply stay the process's.
    if (memory != nullptr) madvise(memory, MappedLength(bytes), MADV_FREE);
}

}  // namespace platform
