#include "desktop/objects/editor/temp_view_export.h"

#include "desktop/frontend/windows/message_box_api.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/files/edit_command.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/view_id.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"

namespace desktop {

namespace {

// The view the engine makes at start for temporary buffers (position handle 8).
constexpr ViewId kTemporaryWorkView = -9;

ViewId CurrentViewId() {
    return QueryWindowViewId(CurrentWindow());
}

void PutTempViewSlot(ApiTableEntry* table) {
    NX_PUT(table, NXCREATETEMPVIEW, &NXCREATETEMPVIEW);
}

}  // namespace

int NXCREATETEMPVIEW(int, int* temp_view, int* previous_view) {
    if (previous_view != nullptr) *previous_view = CurrentViewId();
    // Without the engine's view the buffer is not made anywhere else: a view of its own in
    // whatever window is current would show the temporary buffer to the user.
    if (NXACTIVATEVIEW(kTemporaryWorkView) != 0 || EditFiles("+q +c +t") < 0) {
        NXMESSAGEBOX("Unable to create temporary buffer", nullptr, 0);
        return 1;
    }
    if (temp_view != nullptr) *temp_view = CurrentViewId();
    // The new buffer's only line goes, so that it is empty.
    NXDELETELINE();
    // Hidden: the ring's switching skips it.
    if (BufferRecord* buffer = CurrentBuffer()) buffer->buffer_flags |= kBufferHidden;
    return 0;
}

void RegisterTempViewApiSlot() {
    AddApiSlotFiller(PutTempViewSlot);
}

}  // namespace desktop
