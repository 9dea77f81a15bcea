// The API entries of input dispatch and menus, put into the table handed to the API library.
#include <cstdint>

#include "common/lstr.h"
#include "engine/macro/api_signature.h"
#include "engine/macro/api_table.h"
#include "pm/frontend/input_dispatch.h"
#include "pm/frontend/menu_dispatch.h"

namespace {

// The table entry takes show_help as an int; whatever is not zero reaches the menu code as true.
int ApiMenuSelect(uint32_t window, uint32_t mp1, uint32_t menu_window, int menu, int show_help) {
    return NXGUIMENUSELECT(window, mp1, menu_window, menu, show_help != 0);
}

int ApiInitMenu(int window_id) {
    return NXGUIINITMENU(window_id);
}

int ApiHookedClientMessage(uint32_t window, uint32_t msg, uint32_t mp1, uint32_t mp2) {
    return int(NXGUIHOOKEDCLIENTMESSAGE(window, msg, mp1, mp2));
}

// The previous window procedure arrives as an untyped pointer and is cast back to pm::WindowProc
// here, so the caller must pass a procedure of exactly that type. The result is narrowed to 32
// bits.
uint32_t ApiCommandLineEvents(void* previous, uint32_t window, uint32_t msg, uint32_t mp1,
                              uint32_t mp2) {
    return uint32_t(NXGUICMDLINEEVENTS(reinterpret_cast<pm::WindowProc>(previous), window, msg,
                                       mp1, mp2));
}

void PutInputDispatchSlots(ApiTableEntry* table) {
    NX_PUT(table, NXGUIMENUSELECT, &ApiMenuSelect);
    NX_PUT(table, NXGUIINITMENU, &ApiInitMenu);
    NX_PUT(table, NXGUIHOOKEDCLIENTMESSAGE, &ApiHookedClientMessage);
    NX_PUT(table, NXGUICMDLINEEVENTS, &ApiCommandLineEvents);
}

}  // namespace

// Hands over the filler, not a table: the slots are written only when the filler is called with
// one.
void RegisterInputDispatchApiSlots() {
    AddApiSlotFiller(PutInputDispatchSlots);
}
