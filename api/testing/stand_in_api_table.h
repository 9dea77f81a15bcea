// What every stand-in editor of the extension libraries' tests shares: putting a function into
// the API table by its export name, and the three memory calls on the C heap (the real editor
// sends them to its sub-allocator).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "api/api_slots.h"
#include "api/nxapi.h"

namespace stand_in {

template <typename F>
void PutApi(ApiFunction* table, const char* name, F function) {
    table[FindApiExport(name)->slot] = reinterpret_cast<ApiFunction>(function);
}

inline void* Alloc(int64_t size) {
    return size < 0 ? nullptr : std::malloc(static_cast<size_t>(size == 0 ? 1 : size));
}
inline void Free(void* block) {
    std::free(block);
}
inline void* Realloc(void* block, int64_t size) {
    return size < 0 ? nullptr : std::realloc(block, static_cast<size_t>(size));
}

// NXALLOC, NXFREE and NXREALLOC.
inline void PutMemoryCalls(ApiFunction* table) {
    PutApi(table, "NXALLOC", &Alloc);
    PutApi(table, "NXFREE", &Free);
    PutApi(table, "NXREALLOC", &Realloc);
}

}  // namespace stand_in
