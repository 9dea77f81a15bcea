// The global allocation and release operators of an extension library, array forms included,
// go straight to the editor's allocator, so objects a library makes live in the editor's memory
// like every other block it hands across. Over-aligned forms keep the run-time's own pairs.
//
// Limit: these operators serve the code compiled into the library. Code the C++ run-time
// instantiates in its own shared object (std::string's growth, for one) allocates with the
// program's operators; when the compiler inlines the matching release into the library, that
// release comes here. Keep such objects out of extension libraries' long-lived state until the
// program's operators are the engine's too.
#include <cstddef>
#include <new>

#include "ext/dllglue/library_frame.h"

namespace {

// The editor's allocator answers a negative size with null; a request too large for its size
// word is refused the same way instead of wrapping.
void* AllocateOrNull(std::size_t size) {
    if (size > static_cast<std::size_t>(INT64_MAX)) return nullptr;
    return nxXalloc(static_cast<int64_t>(size == 0 ? 1 : size));
}

void* AllocateOrThrow(std::size_t size) {
    void* block = AllocateOrNull(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}

void operator delete(void* block) noexcept {
    nxXfree(block);
}
void operator delete[](void* block) noexcept {
    nxXfree(block);
}
void operator delete(void* block, std::size_t) noexcept {
    nxXfree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    nxXfree(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    nxXfree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    nxXfree(block);
}
