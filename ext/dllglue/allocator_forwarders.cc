// The allocator forwarders: a library's allocations go to the editor's allocator, unchanged.
#include "api/nxapi.h"
#include "ext/dllglue/library_frame.h"

void* nxXalloc(int64_t size) {
    return NXALLOC(size);
}

void nxXfree(void* block) {
    NXFREE(block);
}

void* nxXRealloc(void* block, int64_t size) {
    return NXREALLOC(block, size);
}
