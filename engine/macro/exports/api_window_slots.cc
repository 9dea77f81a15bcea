#include "engine/macro/exports/api_window_slots.h"

#include "api/api_slots.h"
#include "engine/editing/windows/window_switch.h"

namespace engine {

namespace {

// `saved` carries the id of the window that was current, 0 when none was.
int SelectWindowForApi(int window_id, int* saved) {
    return SelectWindowById(window_id, saved);
}

int RestoreWindowForApi(int* saved) {
    RestoreCurrentWindow(*saved);
    return 0;
}

}  // namespace

void PutWindowSelectionSlots(ApiTableEntry* table) {
    table[kSelectWindowSlot] = reinterpret_cast<ApiTableEntry>(
        static_cast<SelectWindowForApiFn>(&SelectWindowForApi));
    table[kRestoreWindowSlot] = reinterpret_cast<ApiTableEntry>(
        static_cast<RestoreCurrentWindowFn>(&RestoreWindowForApi));
}

}  // namespace engine
