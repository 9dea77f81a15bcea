// The API library: one forwarder per export, each calling the engine function in its cell.
// The library holds no logic of its own beyond the window-id rule and keeps no state apart
// from the cells.
#include "api/nxapi.h"

#include <tuple>

#include "api/api_slots.h"

namespace {

// The function cells, indexed by engine table slot. Empty until NXAPI_INIT, which runs before
// any extension library is loaded, and never changed afterwards; slots that belong to no
// export stay empty.
ApiFunction g_cells[kApiTableSlots];

template <typename F>
F Cell(int slot) {
    return reinterpret_cast<F>(g_cells[slot]);
}

constexpr int kGetLineSlot = FindApiExport("NXGETLINE")->slot;

// A failed switch leaves every output as it was, except that a line read sees an empty line.
template <int Slot, typename... A>
void ClearOutputOnSwitchError(A... args) {
    if constexpr (Slot == kGetLineSlot) {
        char* buffer = std::get<0>(std::tie(args...));
        if (buffer != nullptr) buffer[0] = '\0';
    }
}

// The window-id rule: window 0 is the current view, untouched; any other window is made
// current for the call and the previous one made current again afterwards. A switch error is
// returned before the operation runs; the restore's own result is never the export's.
template <int Slot, typename R, typename... A>
R CallInWindow(int window, A... args) {
    auto operation = Cell<R (*)(A...)>(Slot);
    if (window == 0) return operation(args...);
    int saved_view = 0;
    int rc = Cell<SelectWindowForApiFn>(kSelectWindowSlot)(window, &saved_view);
    if (rc != 0) {
        ClearOutputOnSwitchError<Slot>(args...);
        return rc;
    }
    R result = operation(args...);
    Cell<RestoreCurrentWindowFn>(kRestoreWindowSlot)(&saved_view);
    return result;
}

}  // namespace

extern "C" {

const ApiFunction* NXAPI_INIT(const ApiFunction* table) {
    for (const ApiExport& e : kApiExports) g_cells[e.slot] = table[e.slot];
    g_cells[kSelectWindowSlot] = table[kSelectWindowSlot];
    g_cells[kRestoreWindowSlot] = table[kRestoreWindowSlot];
    return table;
}

#define NX_API(result, name, ordinal, slot, words, ...)                       \
    result name(NX_API_PARAMS(__VA_ARGS__)) {                                 \
        return Cell<result (*)(__VA_ARGS__)>(slot)(NX_API_ARGS(__VA_ARGS__)); \
    }
#define NX_API_W(result, name, ordinal, slot, words, ...)              \
    result name(int window __VA_OPT__(, NX_API_PARAMS(__VA_ARGS__))) { \
        return CallInWindow<slot, result __VA_OPT__(, __VA_ARGS__)>(   \
            window __VA_OPT__(, NX_API_ARGS(__VA_ARGS__)));            \
    }
#include "api/api_export_list.h"
#undef NX_API
#undef NX_API_W

}  // extern "C"
