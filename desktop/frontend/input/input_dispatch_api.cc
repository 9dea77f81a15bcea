// The API entries of input dispatch, menus and the command line, put into the table handed to
// the API library.
#include <cstdint>

#include "common/lstr.h"
#include "desktop/frontend/input/input_dispatch.h"
#include "desktop/frontend/status/command_line_ops.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"

namespace desktop {

namespace {

int ApiMenuSelect(uint32_t window, uint32_t mp1, uint32_t menu_window, int menu, int show_help) {
    return NXGUIMENUSELECT(window, mp1, menu_window, menu, show_help != 0);
}

int ApiInitMenu(int window_id) {
    return NXGUIINITMENU(window_id);
}

int ApiHookedClientMessage(uint32_t window, uint32_t msg, uint32_t mp1, uint32_t mp2) {
    return int(NXGUIHOOKEDCLIENTMESSAGE(window, msg, mp1, mp2));
}

uint32_t ApiCommandLineEvents(void* previous, uint32_t window, uint32_t msg, uint32_t mp1,
                              uint32_t mp2) {
    return uint32_t(
        NXGUICMDLINEEVENTS(reinterpret_cast<winsys::WindowProc>(previous), window, msg, mp1, mp2));
}

// The record argument is 32 bits wide in the API: the window record's id, as the field keeps it.
uint32_t ApiCreateInputField(int x, int y, int width, int height, uint32_t parent, int id,
                             void* record) {
    return uint32_t(NXGUICREATEINPUTFIELD(x, y, width, height, parent, uint16_t(id),
                                          int32_t(reinterpret_cast<intptr_t>(record))));
}

void PutInputDispatchSlots(ApiTableEntry* table) {
    NX_PUT(table, NXGUICMDLINEINIT, &NXGUICMDLINEINIT);
    NX_PUT(table, NXGUICREATEINPUTFIELD, &ApiCreateInputField);
    NX_PUT(table, NXGUIMENUSELECT, &ApiMenuSelect);
    NX_PUT(table, NXGUIINITMENU, &ApiInitMenu);
    NX_PUT(table, NXGUIHOOKEDCLIENTMESSAGE, &ApiHookedClientMessage);
    NX_PUT(table, NXGUICMDLINEEVENTS, &ApiCommandLineEvents);
}

}  // namespace

void RegisterInputDispatchApiSlots() {
    AddApiSlotFiller(PutInputDispatchSlots);
}

}  // namespace desktop
